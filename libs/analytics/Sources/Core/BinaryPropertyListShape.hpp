// Checks the frame of a binary property list before a reader builds its tree: the trailer, the
// offset table and every object reachable from the top are walked without recursion, so that a
// hostile file cannot make a recursive reader run out of stack or unfold shared containers into
// an exponential tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vesko {

struct PropertyListLimits {
    // Containers inside containers, the top counting as one.
    std::size_t maximumDepth;
    // Values of the tree the file unfolds into, a shared object counted at every use.
    std::size_t maximumValues;
    // Bytes of text and data of that tree, a shared object counted at every use (a UTF-16
    // text as three bytes a unit, the most its UTF-8 takes).
    std::uint64_t maximumBytes;
};

// True when the bytes are a binary property list ("bplist00") whose trailer and offset table
// lie inside it, whose objects lie inside the object area with their lengths and references in
// range, whose containers hold no cycle, and whose unfolded tree stays within the limits.
// Runs in time linear in the size of the bytes, also when many offsets name one object or
// objects overlap.
bool hasSoundBinaryPropertyListShape(std::span<const unsigned char> bytes,
                                     PropertyListLimits limits);

} // namespace vesko
