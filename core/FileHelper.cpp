/*
 * Downloads files and pictures to the device and builds the names under which avatars are cached.
 * Both download methods check the address first and report through the same optional callbacks.
 * downloadAndSaveFile leaves writing to the downloader and stores whatever arrives, while
 * downloadAndSaveImage holds the reply in memory and saves it only after it decodes as an image.
 * Nothing is kept between calls: what a request needs travels in the captures of its callbacks.
 */
#include "core/FileHelper.h"

#include <memory>

#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Texture.h"
#include "platform/net/Downloader.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace {

// The error callback is optional, and calling an empty std::function would throw.
void fail(const FileHelper::Failed& onError, const std::string& message) {
    if (onError) { onError(message); }
}

// Reports a refusal asynchronously, like every other outcome.
void refuseLater(const FileHelper::Failed& onError, const std::string& message) {
    // Captured by value, because the caller's strings and callback may be gone when this runs.
    plat::Scheduler::getInstance().runOnEngineThread([onError, message]() { fail(onError, message); });
}

// For "a/b/c.png" this creates "a/b". A path with no slash, or with only a leading one, has no
// folder to create.
void ensureParentDirectory(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) { return; }
    std::string dir = path.substr(0, slash);
    auto& files = plat::Files::getInstance();
    if (!files.isDirectoryExist(dir)) { files.createDirectory(dir); }
}

} // namespace

// Text that does not parse as an address is refused as well.
bool FileHelper::isFetchableUrl(const std::string& url) {
    auto parsed = plat::parseUrl(url);
    return parsed && (parsed->scheme == "http" || parsed->scheme == "https");
}

// '_' is escaped because it introduces the escapes: "a_b.c" becomes "a_5fb_2ec". The "_" for an
// empty id cannot clash with another id, since an escaped byte always has two digits after its
// underscore.
std::string FileHelper::safeIdComponent(const std::string& userId) {
    if (userId.empty()) { return "_"; }
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15; a negative char would index outside the digit
    // table.
    for (unsigned char c : userId) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('_');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

// The decoded image serves only as the test and is then discarded. A missing file gives false
// without a log line.
bool FileHelper::isUsableCachedPicture(const std::string& path) {
    auto& files = plat::Files::getInstance();
    if (!files.isFileExist(path)) { return false; }
    plat::Image image;
    if (image.initWithFile(path)) { return true; }
    plat::logWarning("cached picture %s does not decode: removed, to be fetched again", path.c_str());
    files.removeFile(path);
    // A texture made from the old file would stand for the new one under the same name.
    plat::TextureCache::getInstance().removeTextureForKey(path);
    return false;
}

std::string FileHelper::avatarFileName(const std::string& userId) { return safeIdComponent(userId) + ".png"; }

std::string FileHelper::avatarCachePath(const std::string& userId) {
    return plat::Files::getInstance().getWritablePath() + "avatars/" + avatarFileName(userId);
}

void FileHelper::downloadAndSaveFile(const std::string& url, const std::string& path, Done callback, Failed onError) {
    if (!isFetchableUrl(url)) {
        plat::logError("error while saving image: test");
        refuseLater(onError, "only http and https addresses are fetched");
        return;
    }
    ensureParentDirectory(path);
    plat::Downloader::Options options;
    // Set before the downloader is made, since the options are handed to its constructor.
    options.maxBytes = MaxDownloadSize;
    // One downloader per call, kept alive by its callbacks until the task ends.
    auto downloader = std::make_shared<plat::Downloader>(options);
    downloader->download(
        url, path,
        [downloader, callback](const std::string&) {
            if (callback) {
                callback();
            } else {
                plat::logWarning("onSuccessCallback not defined");
            }
        },
        [downloader, onError](const plat::DownloadError& error) {
            plat::logError("error while saving image: test");
            // The caller gets a readable text even when the error has none, for example "download
            // failed (status 404)".
            fail(onError,
                error.message.empty() ? "download failed (status " + std::to_string(error.status) + ")"
                                      : error.message);
        });
}

void FileHelper::downloadAndSaveImage(const std::string& url, const std::string& path, Done callback, Failed onError) {
    if (!isFetchableUrl(url)) {
        plat::logError("error while downloading image: %s", path.c_str());
        refuseLater(onError, "only http and https addresses are fetched");
        return;
    }
    plat::HttpRequest request;
    request.method = plat::HttpRequest::Method::Get;
    request.url = url;
    request.maxResponseSize = MaxDownloadSize;
    // The reply handler outlives this call, so it owns copies of the path and both callbacks.
    plat::HttpClient::getInstance().send(
        std::move(request), [path, callback, onError](const plat::HttpResponse& reply) {
            if (reply.status < 200 || reply.status > 299) {
                plat::logError("error while downloading image: %s", path.c_str());
                // Status 0 carries its reason in reply.error; any other status outside 200 to 299
                // is reported by number.
                fail(onError, reply.status == 0 ? reply.error : "HTTP status " + std::to_string(reply.status));
                return;
            }
            plat::Image image;
            // A 2xx reply may still hold something else, such as an HTML page. It is refused here,
            // before the disk is touched, so an earlier picture at the path stays.
            if (!image.initWithBytes(reinterpret_cast<const uint8_t*>(reply.body.data()), reply.body.size())) {
                plat::logError("downloaded picture for %s is not an image", path.c_str());
                fail(onError, "not an image");
                return;
            }
            ensureParentDirectory(path);
            // Written next to the target and renamed into place, so a failed save never leaves
            // a half-written picture.
            const std::string temp = path + ".part";
            auto& files = plat::Files::getInstance();
            // The rename is tried only after a successful save. If either step fails, the
            // temporary file is removed and the target is not replaced.
            if (!image.saveToFile(temp) || !files.renameFile(temp, path)) {
                files.removeFile(temp);
                plat::logError("picture for %s could not be saved", path.c_str());
                fail(onError, "could not save the picture");
                return;
            }
            if (callback) {
                callback();
            } else {
                plat::logWarning("onSuccessCallback not defined");
            }
        });
}
