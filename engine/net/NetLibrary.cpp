/*
 * Starts ENet on the first call and keeps the result, good or bad; call_once makes racing threads
 * wait for that one attempt.
 */
#include "engine/net/NetLibrary.h"

#include <cstdlib>
#include <mutex>

#include <enet/enet.h>

namespace engine {

bool NetLibraryReady(std::string& error) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) {
            std::atexit(enet_deinitialize);
        }
    });
    if (!ok) {
        error = "the network library could not start";
    }
    return ok;
}

} // namespace engine
