/*
 * Exercises EmbeddedAssets, which serves a table of stored files plus policy hashes. get finds a
 * file by its exact path and runs the stored bytes through the table's decode function. iterate
 * lists the stored entries in table order without decoding them, and policy_hashes joins the
 * global hashes with those of one page.
 */
#include "context/embedded_asset_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kandrel::context {
namespace {

constexpr std::array<std::uint8_t, 3> index_bytes{1, 2, 3};
constexpr std::array<std::uint8_t, 1> script_bytes{9};
constexpr std::array<AssetFile, 2> files{{{"index.html", index_bytes}, {"app.js", script_bytes}}};
constexpr std::array<PolicyHash, 1> global_hashes{{{PolicyHashKind::Style, "'sha256-g'"}}};
constexpr std::array<PolicyHash, 2> index_hashes{
    {{PolicyHashKind::Script, "'sha256-a'"}, {PolicyHashKind::Script, "'sha256-b'"}}};
constexpr std::array<PagePolicyHashes, 1> page_hashes{{{"index.html", index_hashes}}};

// Stands in for a decompressor: reverses the stored bytes.
std::optional<std::vector<std::uint8_t>> reversed(std::span<const std::uint8_t> stored) {
    // Reversing makes decoding visible: stored {1, 2, 3} comes back as {3, 2, 1}.
    return std::vector<std::uint8_t>(stored.rbegin(), stored.rend());
}

TEST(EmbeddedAssets, TheEmptyTableYieldsNothing) {
    EmbeddedAssets assets{EmbeddedAssetTable{}};
    // setup is called only here; the other tests use get, iterate and policy_hashes without
    // calling it.
    assets.setup();
    EXPECT_FALSE(assets.get("index.html"));
    EXPECT_TRUE(assets.iterate().empty());
    EXPECT_TRUE(assets.policy_hashes("index.html").empty());
}

TEST(EmbeddedAssets, FilesAreFoundByWholePathAndDecoded) {
    const EmbeddedAssets assets{EmbeddedAssetTable{
        .files = files, .global_policy_hashes = {}, .page_policy_hashes = {}, .decode = reversed}};
    EXPECT_EQ(assets.get("index.html"), (std::vector<std::uint8_t>{3, 2, 1}));
    EXPECT_EQ(assets.get("app.js"), (std::vector<std::uint8_t>{9}));
    // Lookup is exact and case-sensitive: a shortened name, a leading slash, upper case and the
    // empty path all miss.
    for (const char* missing : {"", "index.htm", "/index.html", "INDEX.HTML"}) {
        EXPECT_FALSE(assets.get(missing)) << missing;
    }
    const auto all = assets.iterate();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].path, "index.html");
    EXPECT_EQ(all[0].stored_bytes.data(), index_bytes.data());  // as stored, not decoded
    EXPECT_EQ(all[1].path, "app.js");
}

TEST(EmbeddedAssets, AFileWithoutADecoderYieldsNothing) {
    const EmbeddedAssets assets{EmbeddedAssetTable{
        .files = files, .global_policy_hashes = {}, .page_policy_hashes = {}, .decode = nullptr}};
    // With decode set to nullptr, even a path present in the table yields nothing.
    EXPECT_FALSE(assets.get("index.html"));
}

TEST(EmbeddedAssets, PolicyHashesAreGlobalThenThePagesOwn) {
    const EmbeddedAssets assets{EmbeddedAssetTable{.files = {},
                                                   .global_policy_hashes = global_hashes,
                                                   .page_policy_hashes = page_hashes,
                                                   .decode = nullptr}};
    // Global hashes come first, then the page's own in table order; a page with no entry gets only
    // the global ones.
    EXPECT_EQ(assets.policy_hashes("index.html"),
              (std::vector<PolicyHash>{global_hashes[0], index_hashes[0], index_hashes[1]}));
    EXPECT_EQ(assets.policy_hashes("other.html"), (std::vector<PolicyHash>{global_hashes[0]}));
}

}  // namespace
}  // namespace kandrel::context
