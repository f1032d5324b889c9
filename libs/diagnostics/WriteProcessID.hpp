// Records this process as the one that uploads: the engine's first operation at start-up.
#pragma once

#include "libs/diagnostics/ProcessID.hpp"
#include "libs/diagnostics/ThrowingOperation.hpp"

namespace lurkwell {

class WriteProcessID : public ThrowingOperation {
public:
    WriteProcessID(FileStorage<ProcessID> processIDStorage, sys::UUID currentProcessID,
                   Environment environment);

    // A failure becomes the file-system event "writing_process_id".
    void throwingMain() override;

private:
    FileStorage<ProcessID> processIDStorage_;
    sys::UUID currentProcessID_;
};

} // namespace lurkwell
