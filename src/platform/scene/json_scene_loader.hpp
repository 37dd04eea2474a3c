#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/asset_file.hpp"
#include "platform/engine.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_error.hpp"

namespace pr::scene {

// The places of a scene's objects (GameObject::places) in the order they are
// built, for those that have them.
using KnownPlaces = std::vector<std::vector<GameObject::Place>>;

// Loads scene n from `<asset root>/<files[n]>`, a JSON scene file.
class JsonSceneLoader : public SceneLoader {
  public:
    JsonSceneLoader(std::filesystem::path asset_root, std::vector<std::string> files,
                    const Registry& registry)
        : root_(std::move(asset_root)),
          files_(std::move(files)),
          registry_(registry),
          checks_(root_) {}

    void build(Engine& engine, int number, std::vector<std::unique_ptr<GameObject>>& roots,
               SceneInfo& info) override;
    bool read_info(Engine& engine, int number, SceneInfo& info) override;
    bool arrived(int number) override;
    // Scene files a front end is still fetching: a scene's file counts as
    // there once `arrived(file)` says so (every file does while none is set).
    void set_arrival(std::function<bool(const std::string& file)> arrived) {
        arrival_ = std::move(arrived);
    }
    // Builds from text, reporting errors against `file`.
    void build_text(Engine& engine, const std::string& file, const std::string& text,
                    std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info);

    // While checking, every build also refuses what only play would meet:
    // fields a class needs left unset or too small, and pictures and sounds
    // that cannot be read or, with a decoder, decoded.
    void set_checking(bool on, AssetDecoder* decoder = nullptr) {
        checking_ = on;
        decoder_ = decoder;
    }

    const std::filesystem::path& asset_root() const { return root_; }
    const std::vector<std::string>& files() const { return files_; }

    // How many parsed scene files are kept: the menu and the screen the
    // player went to from it.
    static constexpr std::size_t kKeptDocuments = 2;

  private:
    // A scene file's text, what the file was when it was read, and the
    // document parsed from it. The file is read again unless its stamp shows
    // it unchanged; it is parsed again only when its bytes differ.
    // Once a build of the document succeeded, `places` holds the places of
    // its objects that have them, in the order they are built: a later build
    // of the same document takes them instead of reading every layout again.
    struct Parsed {
        int number;
        std::string text;
        FileStamp stamp;
        nlohmann::json doc;
        std::optional<KnownPlaces> places;
    };
    // Throws a FileError for a file that cannot be read, a json::Error for
    // one that does not parse.
    Parsed& document(int number, const std::filesystem::path& path);
    void build_document(Engine& engine, const std::string& file, const nlohmann::json& doc,
                        std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info,
                        std::optional<KnownPlaces>* places = nullptr);

    std::filesystem::path root_;
    std::vector<std::string> files_;
    const Registry& registry_;
    // What each picture and sound path was, kept across builds.
    FileChecks checks_;
    bool checking_ = false;
    AssetDecoder* decoder_ = nullptr;
    std::function<bool(const std::string& file)> arrival_;
    // The last documents used, the latest first.
    std::vector<Parsed> parsed_;
};

// Reads every translation of the interface words in the pack (strings/):
// throws a SceneError for one that cannot be read or names an id English
// does not have.
void check_translations(const std::filesystem::path& asset_root);

// Checks the translations, then builds every scene into a scratch engine
// while checking (see set_checking); throws the first SceneError.
void check_scenes(JsonSceneLoader& loader, const std::function<void(int, const std::string&)>& ok,
                  AssetDecoder* decoder = nullptr);

}  // namespace pr::scene
