// The block reader must give exactly the lines of the literal one-read-per-line rule.

#include "LineRuleModel.h"
#include "StoreTestSupport.h"
#include "core/store/LineReader.h"

#include <gtest/gtest.h>

using namespace snipcase;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::vector<model::Line> FastLines(const std::filesystem::path& path, std::size_t bufferSize) {
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    EXPECT_TRUE(file.has_value());
    std::vector<model::Line> lines;
    if (!file)
        return lines;
    LineReader reader(*file, bufferSize);
    RuleLine line;
    while (reader.Next(line))
        lines.push_back({line.Start, line.Length, std::string(line.Text), line.IsPiece});
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Position(), file->Size());
    return lines;
}

std::vector<model::Line> ModelLines(const std::filesystem::path& path) {
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    return file ? model::ReadLines(file->Descriptor()) : std::vector<model::Line>{};
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<model::Line> expected;
};

std::string Xs(std::size_t n) {
    return std::string(n, 'x');
}

} // namespace

TEST(StoreLineRule, HandPickedLinesAtTheLimits) {
    const LineCase cases[] = {
        {"empty file", "", {}},
        {"crlf and lone cr",
         "ab\r\ncd\ref",
         {{0, 4, "ab", false}, {4, 3, "cd", false}, {7, 2, "ef", true}}},
        {"lf is an ordinary byte", "a\nb\r\n", {{0, 5, "a\nb", false}}},
        {"cr at the very end", "a\r", {{0, 2, "a", false}}},
        {"3998 bytes is a line",
         Xs(3998) + "\r\nZ\r\n",
         {{0, 4000, Xs(3998), false}, {4000, 3, "Z", false}}},
        // 3999 bytes: the CR sits at position 3999, outside the searched range; the first
        // piece is 4000 bytes (text plus CR) and the LF starts the next examined line.
        {"3999 bytes splits",
         Xs(3999) + "\r\n!HEaDER \r\n",
         {{0, 4000, Xs(3999) + "\r", true}, {4000, 11, "\n!HEaDER ", false}}},
        {"4000 bytes", Xs(4000) + "\r\n", {{0, 4000, Xs(4000), true}, {4000, 2, "", false}}},
        {"8000 bytes",
         Xs(8000) + "\r\nb\r\n",
         {{0, 4000, Xs(4000), true},
          {4000, 4000, Xs(4000), true},
          {8000, 2, "", false},
          {8002, 3, "b", false}}},
        {"10000 bytes",
         Xs(10000) + "\r\n",
         {{0, 4000, Xs(4000), true}, {4000, 4000, Xs(4000), true}, {8000, 2002, Xs(2000), false}}},
        {"nul bytes stay in the text",
         std::string("a\0b\r\n", 5),
         {{0, 5, std::string("a\0b", 3), false}}},
    };
    TempDir dir;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "f", c.bytes);
        EXPECT_EQ(ModelLines(dir / "f"), c.expected);
        EXPECT_EQ(FastLines(dir / "f", 1 << 20), c.expected);
    }
}

TEST(StoreLineRule, BlockReaderMatchesLiteralRuleOnGeneratedFiles) {
    TempDir dir;
    // Small buffers force refills at every possible place inside a 4000-byte window.
    const std::size_t bufferSizes[] = {4000, 4001, 5003, 8192, 65536, 1 << 20};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        WriteFile(dir / "f", snipcase::testing::GenerateTrickyFile(seed, 40000 + seed * 997));
        const std::vector<model::Line> expected = ModelLines(dir / "f");
        ASSERT_FALSE(expected.empty());
        for (std::size_t size : bufferSizes) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " buffer " + std::to_string(size));
            ASSERT_EQ(FastLines(dir / "f", size), expected);
        }
    }
}
