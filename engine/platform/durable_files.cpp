#include "engine/platform/durable_files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {

// One sync at a time (IDBFS refuses overlapping ones); writes that come meanwhile are carried by
// one more sync after it. Module.tfFilesPending tells the page (and its tests) when all is stored.
EM_JS(void, tf_web_sync_files, (), {
    if (typeof IDBFS == 'undefined' || !Module['tfDurableMounted']) return;
    if (Module['tfSyncing']) {
        Module['tfSyncAgain'] = true;
        return;
    }
    Module['tfSyncing'] = true;
    Module['tfFilesPending'] = true;
    FS.syncfs(
        false, function(error) {
            Module['tfSyncing'] = false;
            if (error) console.error('error: preferences: the browser did not store them: ' + error);
            if (Module['tfSyncAgain']) {
                Module['tfSyncAgain'] = false;
                _tf_web_sync_again();
            } else {
                Module['tfFilesPending'] = false;
            }
        });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_sync_again() {
    tf_web_sync_files();
}

namespace engine::platform {

void durableFilesWritten() {
    tf_web_sync_files();
}

}  // namespace engine::platform

#else

namespace engine::platform {

void durableFilesWritten() {}

}  // namespace engine::platform

#endif
