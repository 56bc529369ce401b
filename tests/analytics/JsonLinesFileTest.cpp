// The stand-in SDKs' logs stay bounded: past their limit they keep their newest whole lines.
#include "analytics/StandInSdks.h"
#include "tests/analytics/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace solitaire {

namespace {
// Parses the file afresh on each call, so the test sees the log as a reader would between two
// appends. A file that can't be opened gives an empty vector.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));  // throws on a cut line
    return lines;
}
}  // namespace

TEST(JsonLinesFileTest, PastItsLimitTheLogKeepsItsNewestWholeLines) {
    TempFolder folder;
    const auto path = folder.Path() / "sdk.jsonl";
    analytics::JsonLinesFile log(path, 2000, 1000);
    uintmax_t largest = 0;
    for (int i = 0; i < 300; ++i) {
        // The padding runs from 0 to 39 characters, so line lengths differ and a cut doesn't keep
        // meeting the line ends at the same place.
        log.Append({{"call", "LogEvent"}, {"n", i}, {"padding", std::string(size_t(i % 40), 'x')}});
        largest = std::max(largest, std::filesystem::file_size(path));
        auto lines = Lines(path);
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back()["n"], i) << "the newest line is kept";
        // The entries are numbered without gaps, so line k must hold first + k. A dropped, doubled
        // or reordered line breaks the run.
        const int first = lines.front()["n"];
        for (size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(lines[k]["n"], first + int(k)) << "a run of the newest lines";
    }
    EXPECT_LE(largest, 2000u);
    EXPECT_GT(largest, 1500u) << "cut only once past the limit";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "sdk.jsonl.new"));
}

}  // namespace solitaire
