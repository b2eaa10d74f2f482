#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kandrel::context {

enum class PolicyHashKind { Script, Style };

// One content-security-policy source: a script or style hash.
struct PolicyHash {
    PolicyHashKind kind{PolicyHashKind::Script};
    std::string_view hash;

    friend bool operator==(const PolicyHash&, const PolicyHash&) = default;
};

// A built-in web file, its bytes as stored (Brotli-compressed).
struct AssetFile {
    std::string_view path;
    std::span<const std::uint8_t> stored_bytes;
};

struct PagePolicyHashes {
    std::string_view page;
    std::span<const PolicyHash> hashes;
};

// The shell reaches the built-in web files only through these operations, in this order.
class Assets {
  public:
    Assets() = default;
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;
    virtual ~Assets() = default;

    // Called once while the application is set up.
    virtual void setup() = 0;
    // The file's bytes, decompressed, or nothing when there is no such file.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(
        std::string_view path) const = 0;
    // Every file with its bytes as stored.
    [[nodiscard]] virtual std::vector<AssetFile> iterate() const = 0;
    // The hashes for every page, then those of the page at `html_path`.
    [[nodiscard]] virtual std::vector<PolicyHash> policy_hashes(
        std::string_view html_path) const = 0;
};

// Decompresses stored bytes; nothing when they are not a valid stream.
using AssetDecoder = std::optional<std::vector<std::uint8_t>> (*)(std::span<const std::uint8_t>);

// Fixed tables in the program image; the table owns nothing. Lookups are linear: built-in
// tables are small, and an unsorted one still answers correctly.
struct EmbeddedAssetTable {
    std::span<const AssetFile> files;
    std::span<const PolicyHash> global_policy_hashes;
    std::span<const PagePolicyHashes> page_policy_hashes;
    // Supplied together with any files; the program embeds none and carries no decoder.
    AssetDecoder decode{nullptr};
};

// The owned object that carries a table's operations.
class EmbeddedAssets final : public Assets {
  public:
    explicit EmbeddedAssets(EmbeddedAssetTable table) : table_{table} {}

    void setup() override {}
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(
        std::string_view path) const override;
    [[nodiscard]] std::vector<AssetFile> iterate() const override;
    [[nodiscard]] std::vector<PolicyHash> policy_hashes(std::string_view html_path) const override;

  private:
    EmbeddedAssetTable table_;
};

}  // namespace kandrel::context
