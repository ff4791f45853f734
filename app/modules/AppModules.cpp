/*
 * Builds the application's list of modules, each made by a factory defined in its own source file,
 * so callers handle them only through AppModule.
 */
#include "app/AppModule.h"

// No header declares these factories, so a name that differs from its definition shows up only at
// link time.
std::unique_ptr<AppModule> MakePlatformModule();
std::unique_ptr<AppModule> MakeInputModule();
std::unique_ptr<AppModule> MakePhysicsModule();
std::unique_ptr<AppModule> MakeNavModule();
std::unique_ptr<AppModule> MakeAnimModule();
std::unique_ptr<AppModule> MakeAudioModule();
std::unique_ptr<AppModule> MakeRenderModule();
std::unique_ptr<AppModule> MakeMapModule();
std::unique_ptr<AppModule> MakeAutoplayModule();
std::unique_ptr<AppModule> MakeResourceModule();
std::unique_ptr<AppModule> MakeNetModule();

// Each call makes a fresh set, which the caller owns. A caller walking it front to back reaches
// input before anim and audio, whose Start methods add trace writers, so reordering lines can
// reorder those.
std::vector<std::unique_ptr<AppModule>> MakeAppModules() {
    std::vector<std::unique_ptr<AppModule>> modules;
    modules.push_back(MakePlatformModule());
    modules.push_back(MakeInputModule());
    modules.push_back(MakePhysicsModule());
    modules.push_back(MakeNavModule());
    modules.push_back(MakeAnimModule());
    modules.push_back(MakeAudioModule());
    modules.push_back(MakeRenderModule());
    modules.push_back(MakeMapModule());
    modules.push_back(MakeAutoplayModule());
    modules.push_back(MakeResourceModule());
    modules.push_back(MakeNetModule());
    return modules;
}
