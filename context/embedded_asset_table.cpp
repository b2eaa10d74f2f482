#include "context/embedded_asset_table.hpp"

#include <algorithm>

namespace kandrel::context {

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::get(std::string_view path) const {
    const auto file = std::ranges::find(table_.files, path, &AssetFile::path);
    if (file == table_.files.end() || table_.decode == nullptr) {
        return std::nullopt;
    }
    return table_.decode(file->stored_bytes);
}

std::vector<AssetFile> EmbeddedAssets::iterate() const {
    return {table_.files.begin(), table_.files.end()};
}

std::vector<PolicyHash> EmbeddedAssets::policy_hashes(std::string_view html_path) const {
    std::vector<PolicyHash> hashes(table_.global_policy_hashes.begin(),
                                   table_.global_policy_hashes.end());
    const auto page =
        std::ranges::find(table_.page_policy_hashes, html_path, &PagePolicyHashes::page);
    if (page != table_.page_policy_hashes.end()) {
        hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
    }
    return hashes;
}

}  // namespace kandrel::context
