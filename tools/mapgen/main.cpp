// paperchase-mapgen OUTDIR [--preview DIR]
// Writes the chase maps and the sandbox as glb files into OUTDIR; the same bytes on every run and machine.
// With
// --preview, also a plan and eye-level views of each map as PNG files into DIR.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/mapgen/MapKit.h"
#include "tools/mapgen/Preview.h"

namespace {

// Turns the built-in maps into files on disk, one map after another. main checks the arguments
// before it touches the disk, then serialises each map in memory and hands the bytes to WriteFile,
// which replaces the old content of the target. The first false from WriteFile ends the run with
// exit code 1, and files written before it stay in place. A bad command line gives exit code 2.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "paperchase-mapgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir, previewDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--preview" && i + 1 < argc) {
            previewDir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            // An empty outDir doubles as the error flag: an unknown option, a second directory or
            // a trailing "--preview" without a value all end up at the usage text below.
            outDir.clear();
            break;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: paperchase-mapgen OUTDIR [--preview DIR]\n");
        return 2;
    }
    // With an error_code, create_directories does not throw. The code is not read, so a directory
    // that could not be made shows up as a failed WriteFile.
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (!previewDir.empty()) {
        std::filesystem::create_directories(previewDir, error);
    }
    // The braced list builds all nine maps before the first pass and keeps them alive until the
    // loop ends.
    for (const mapgen::Map& map : {mapgen::BuildYellowRooms(), mapgen::BuildYard(), mapgen::BuildSandbox(),
                                   mapgen::BuildOffice(), mapgen::BuildSupermarket(), mapgen::BuildSchool(),
                                   mapgen::BuildCarPark(), mapgen::BuildSubway(), mapgen::BuildMall()}) {
        const std::vector<uint8_t> glb = mapgen::WriteGlb(map);
        if (!WriteFile(outDir / map.fileName, glb)) {
            return 1;
        }
        std::printf("%s: %zu bytes, %zu triangles, %zu markers\n", map.fileName.c_str(), glb.size(),
                    map.TriangleCount(), map.markers.size());
        if (previewDir.empty()) {
            continue;
        }
        const std::string stem = std::filesystem::path(map.fileName).stem().string();
        if (!WriteFile(previewDir / (stem + "_plan.png"), mapgen::EncodePng(mapgen::RenderPlan(map, 900)))) {
            return 1;
        }
        int n = 0;
        for (const auto& [eye, target] : map.previewViews) {
            const mapgen::Picture view = mapgen::RenderView(map, {eye, target, 70.0f}, 960, 540);
            // The pre-increment numbers views from 1, so a.glb gives a_view1.png, then
            // a_view2.png, in previewViews order.
            if (!WriteFile(previewDir / (stem + "_view" + std::to_string(++n) + ".png"),
                           mapgen::EncodePng(view))) {
                return 1;
            }
        }
    }
    return 0;
}
