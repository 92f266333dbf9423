#pragma once
// Fetching a file from an address and storing it on the device. Only http and https
// addresses are fetched; a download goes to a temporary file that is renamed into place on a
// 2xx reply only, so a partial or error body never replaces a cached file. Callbacks run on
// the engine thread.
#include <cstddef>
#include <functional>
#include <string>

class FileHelper {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(const std::string& error)>;

    // Largest body accepted (bytes).
    static constexpr std::size_t MaxDownloadSize = 8u * 1024u * 1024u;

    // Downloads `url` straight into the file at `path`; `callback` on success, `onError` on
    // any failure.
    static void downloadAndSaveFile(
        const std::string& url, const std::string& path, Done callback, Failed onError = {});
    // Fetches `url`, decodes the body as an image and saves it at `path`.
    static void downloadAndSaveImage(
        const std::string& url, const std::string& path, Done callback, Failed onError = {});

    // File name of a user's cached avatar: safeIdComponent(userId) + ".png".
    static std::string avatarFileName(const std::string& userId);
    // writable path + "avatars/" + avatarFileName(userId).
    static std::string avatarCachePath(const std::string& userId);
    // The user id kept to [A-Za-z0-9_-]: every byte outside [A-Za-z0-9-] (the '_' too) is
    // written as '_' and two lowercase hex digits, so distinct ids give distinct names and no
    // id can leave its folder. An empty id gives "_".
    static std::string safeIdComponent(const std::string& userId);

    static bool isFetchableUrl(const std::string& url);

    // Whether the cached picture at `path` can be shown: it exists and decodes. One that no
    // longer decodes (cut short, overwritten) is removed, with a log line, so that the caller
    // fetches it again.
    static bool isUsableCachedPicture(const std::string& path);
};
