// Merging any conflict copy into any category file: the result is judged by the merge's rules
// over the literal line model (MergeModel.h), and merging the same copy again changes nothing.
// Input: two bytes giving the file's length (big-endian, cut to what is there), the file, then
// the copy.

#include "core/store/MergeCopies.h"
#include "tests/core/MergeModel.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

std::string Scratch(const char* what) {
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/snipcase-mergefuzz-" + std::to_string(::getpid()) + "-" + what;
}

void Put(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace snipcase;
    static const std::string file = Scratch("file.Log");
    static const std::string copy = Scratch("copy.Log");
    static const std::string scratch = Scratch("model");
    if (size < 2)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t split =
        std::min<std::size_t>((std::size_t{data[0]} << 8) | data[1], input.size());
    const std::string fileBytes(input.substr(0, split));
    const std::string copyBytes(input.substr(split));
    Put(file, fileBytes);
    Put(copy, copyBytes);

    const MergeResult merged = MergeCopyInto(file, copy);
    Check(merged.Ok);
    const std::string out = Get(file);
    Check(model::JudgeMerge(scratch, fileBytes, copyBytes, out).empty());
    Check(Get(copy) == copyBytes);

    const MergeResult again = MergeCopyInto(file, copy);
    Check(again.Ok && again.Copies.size() == 1);
    Check(again.Copies[0].Appended + again.Copies[0].AppendedDeleted + again.Copies[0].Marked == 0);
    Check(Get(file) == out);
    return 0;
}
