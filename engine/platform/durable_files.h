#pragma once
// Files that must survive the program (the preference file) are durable on the desktop once
// fsync returns. The browser keeps them in IndexedDB, which sees them only after a sync: the
// writer calls this after each durable write.

namespace engine::platform {

void durableFilesWritten();

}  // namespace engine::platform
