// Where a pack is built and how it is put in place. A build holds the build
// folder's lock from start to end, assembles the pack in a staging folder
// of its own, and swaps it in with one rename, so that the folder always
// holds a whole pack (the old one or the new one) and two builds never mix
// their files. The stamp is written last and records the index it vouches
// for; check_stamp() drops a stamp that no longer matches its pack.
#pragma once

#include <filesystem>
#include <string>

namespace packer {

class PackFolder {
  public:
    // Waits for the lock of `out`, then clears what builds that were stopped
    // left behind, and the stamp (the pack is not done until it is rewritten).
    PackFolder(std::filesystem::path out, std::filesystem::path stamp);
    ~PackFolder();
    PackFolder(const PackFolder&) = delete;
    PackFolder& operator=(const PackFolder&) = delete;

    // An empty folder for this build alone.
    const std::filesystem::path& staging() const { return staging_; }

    // Swaps the staged pack in for the old one, removes the old one and
    // writes the stamp.
    void commit();

  private:
    std::filesystem::path out_;
    std::filesystem::path stamp_;
    std::filesystem::path staging_;
    int lock_fd_ = -1;
    bool committed_ = false;
};

// Under the lock: true when the stamp names the pack's index as it is and
// every file that index names is there. Otherwise the stamp is removed (so
// that the next build makes the pack again) and `why` says what is wrong.
bool check_stamp(const std::filesystem::path& out, const std::filesystem::path& stamp,
                 std::string& why);

}  // namespace packer
