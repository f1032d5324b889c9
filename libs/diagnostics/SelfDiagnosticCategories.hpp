// The category tree of the diagnostics engine's own events, rooted at "lurkwell_meta".
#pragma once

#include "libs/diagnostics/DebugEventCategory.hpp"

namespace lurkwell {

struct Categories {
    struct SendNextBatch {
        std::string category = "send_next_batch";
        SimpleCategory failed{"failed"};
    };
    struct Setup {
        std::string category = "setup";
        SimpleCategory failed{"failed"};
        SimpleCategory completed{"completed"};
    };
    struct Network {
        std::string category = "network";
        SendNextBatch sendNextBatch;
        Setup setup;
        SimpleCategory generic{"generic"};
    };
    struct FileSystem {
        std::string category = "file_system";
        SimpleCategory generic{"generic"};
        SimpleCategory searchingFiles{"searching_files"};
        SimpleCategory writingProcessID{"writing_process_id"};
        SimpleCategory addingEvent{"adding_event"};
        SimpleCategory sendingNextBatch{"sending_next_batch"};
        // Records of the events file that could not be read and were dropped.
        SimpleCategory readingEvents{"reading_events"};
    };

    struct Keychain {
        std::string category = "keychain";
        SimpleCategory userID{"user_id"};
    };

    std::string category = "lurkwell_meta";
    Network network;
    FileSystem fileSystem;
    Keychain keychain;
};

// The shared root path of the tree, built once.
const CategoriesPathUpTo<Categories>& categoriesRoot();

} // namespace lurkwell
