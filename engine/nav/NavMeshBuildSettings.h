#pragma once

namespace engine {

// How a scene's nav mesh is built and how large its crowd may grow. A scene writes these into
// its NavMeshSurface; scenes without one use the defaults.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;   // metres kept free of walls
    float agentHeight = 2.0f;   // metres of headroom a floor needs
    float maxSlope = 45.0f;     // degrees from level that still count as floor
    float maxClimb = 0.4f;      // metres of step an agent walks up
    float cellSize = 0.0f;      // metres across a voxel; 0: a third of agentRadius
    float cellHeight = 0.0f;    // metres per voxel layer; 0: half the cell size
    float minRegionArea = 2.0f; // square metres; smaller floor islands are dropped
    // Cells a side of one Detour tile. 0: one tile while the map fits 1,024 cells a side, tiles
    // of 256 beyond (a single tile addresses only 65,536 vertices).
    int tileSize = 0;
    // Crowd slots: the crowd starts sized from the scene's agents and doubles up to this many.
    int maxAgents = 4096;
};

} // namespace engine
