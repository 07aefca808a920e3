// The scanner and the block line reader against the literal line-rule model, on the fuzz
// input written to a file.

#include "core/store/CategoryScanner.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "tests/core/LineRuleModel.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// tmpfs when there is one: the compaction flushes its work file on every run.
std::string ScratchDir() {
    return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

const std::string& ScratchFile() {
    static const std::string path =
        ScratchDir() + "/snipcase-scanfuzz-" + std::to_string(::getpid());
    return path;
}

void WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    ::close(fd);
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace snipcase;
    const std::string& path = ScratchFile();
    WriteAll(path, data, size);
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    Check(file.has_value());
    const std::vector<model::Line> expected = model::ReadLines(file->Descriptor());

    // A buffer size from the input, so refills land at every place in a window.
    const std::size_t bufferSize = 4000 + (size > 0 ? data[0] * 37u : 0u);
    LineReader reader(*file, bufferSize);
    RuleLine line;
    std::size_t i = 0;
    while (reader.Next(line)) {
        Check(i < expected.size());
        const model::Line& want = expected[i++];
        Check(line.Start == want.Start && line.Length == want.Length &&
              line.IsPiece == want.IsPiece && line.Text == want.Text);
    }
    Check(!reader.Failed() && i == expected.size());
    Check(reader.Position() == static_cast<std::int64_t>(size));

    const ScanResult scan = ScanCategoryFile(path);
    std::vector<TReportRecord> model = model::Scan(expected, static_cast<std::int64_t>(size));
    model::SetDigests(model, std::string_view(reinterpret_cast<const char*>(data), size));
    Check(scan.Opened && scan.Records.size() == model.size());
    std::vector<bool> seen(model.size(), false);
    for (std::size_t k = 0; k < model.size(); ++k) {
        const ReportRecordView got = scan.Records[k];
        const TReportRecord& want = model[k];
        Check(got.HeaderPos == want.HeaderPos && got.BodyPos == want.BodyPos &&
              got.EndPos == want.EndPos && got.Date == want.Date && got.Time == want.Time &&
              got.Subject == want.Subject && got.Window == want.Window && got.URL == want.URL &&
              got.Digest == want.Digest);
        Check(got.HeaderPos < got.BodyPos && got.BodyPos <= got.EndPos);
        Check(k + 1 == model.size() || got.EndPos <= scan.Records[k + 1].HeaderPos);
        const std::size_t pos = scan.Level0.size() > k ? scan.Level0[k] : model.size();
        Check(pos < model.size() && !seen[pos]);
        seen[pos] = true;
        // Numbers run from the newest (count) down along the sorted level.
        Check(scan.Records[pos].No == static_cast<std::int32_t>(model.size() - k));
        Check(k == 0 ||
              CompareDateTime(scan.Records[scan.Level0[k - 1]], scan.Records[pos], -1) <= 0);
    }

    // The one-pass walk over the live records, with the same small buffer: the index's offsets
    // and each record's own bytes.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t visited = 0;
    const RecordPassResult pass = ForEachLiveRecord(
        path,
        [&](const RecordSpan& span, std::string_view bytes) {
            Check(visited < model.size());
            const TReportRecord& want = model[visited++];
            Check(span.HeaderPos == want.HeaderPos && span.BodyPos == want.BodyPos &&
                  span.EndPos == want.EndPos);
            Check(bytes == input.substr(static_cast<std::size_t>(span.HeaderPos),
                                        static_cast<std::size_t>(span.EndPos - span.HeaderPos)));
        },
        bufferSize);
    Check(pass.Ok && pass.Records == model.size() && visited == model.size());

    // The same scan divided into small parts (a size from the input, down to a byte) on two
    // threads: the joined index is the whole scan's, and so are the count and the hits.
    const ScanSplit split{1 + (size > 1 ? data[1] % 200 : 0), 2};
    const ScanResult parts = ScanCategoryFile(path, {}, split);
    Check(parts.Opened && parts.Records.size() == model.size() && parts.Level0 == scan.Level0);
    for (std::size_t k = 0; k < model.size(); ++k) {
        const ReportRecordView got = parts.Records[k];
        const ReportRecordView whole = scan.Records[k];
        Check(got.HeaderPos == whole.HeaderPos && got.BodyPos == whole.BodyPos &&
              got.EndPos == whole.EndPos && got.Date == whole.Date && got.Time == whole.Time &&
              got.Subject == whole.Subject && got.Window == whole.Window && got.URL == whole.URL &&
              got.Digest == whole.Digest && got.No == whole.No);
    }
    std::size_t withCr = 0;
    for (const TReportRecord& want : model)
        withCr += input
                      .substr(static_cast<std::size_t>(want.HeaderPos) + 1,
                              static_cast<std::size_t>(want.EndPos - want.HeaderPos) - 1)
                      .find('\r') != std::string_view::npos;
    const RecordCountResult count = CountLiveRecords(
        path,
        [](std::string_view record) {
            return record.substr(1).find('\r') != std::string_view::npos;
        },
        split, bufferSize);
    Check(count.Ok && count.Records == model.size() && count.Passed == withCr);
    return 0;
}
