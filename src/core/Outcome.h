#pragma once

// What an operation that can fail came to. Every such operation of the core returns this
// shape, or a type derived from it that adds what its callers need besides (the file after a
// rename, the errno behind a settings write). Both are [[nodiscard]], so a failed append,
// rename or settings write cannot be dropped without a word. Operations with more than two
// ends (a compaction, a load, a search) return their own status with the same Message.

#include <string>

namespace snipcase {

struct [[nodiscard]] Outcome {
    bool Ok = false;     // the operation went through to the end
    std::string Message; // the exact message for the user: why it failed, empty on success
};

} // namespace snipcase
