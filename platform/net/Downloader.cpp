#include "platform/net/Downloader.h"

#include "platform/net/HttpClient.h"

#include <atomic>
#include <filesystem>
#include <memory>

namespace plat {

namespace fs = std::filesystem;

Downloader::Downloader() : Downloader(Options{}) {}

Downloader::Downloader(Options options, HttpClient* client)
    : options_(options), client_(client ? client : &HttpClient::getInstance()) {}

Downloader& Downloader::getInstance() {
    static Downloader* instance = new Downloader();
    return *instance;
}

void Downloader::download(
    const std::string& url, const std::string& path, SuccessCallback onSuccess, ErrorCallback onError) {
    static std::atomic<unsigned> counter{0};
    HttpRequest request;
    request.url = url;
    request.connectTimeout = options_.connectTimeout;
    request.totalTimeout = options_.totalTimeout;
    request.maxResponseSize = options_.maxBytes;
    // The body lands next to the target so that the final rename stays on one file system.
    std::string temp = path + ".part" + std::to_string(counter.fetch_add(1));
    request.outputFile = temp;
    client_->send(std::move(request),
        [path, temp, onSuccess = std::move(onSuccess), onError = std::move(onError)](const HttpResponse& r) {
            std::error_code ec;
            if (r.status >= 200 && r.status < 300) {
                fs::rename(temp, path, ec);
                if (!ec) {
                    if (onSuccess) onSuccess(path);
                    return;
                }
                fs::remove(temp, ec);
                if (onError) onError(DownloadError{r.status, "could not move the file into place"});
                return;
            }
            fs::remove(temp, ec);
            DownloadError error;
            error.status = r.status;
            error.message = r.status == 0 ? r.error : "HTTP status " + std::to_string(r.status);
            if (onError) onError(error);
        });
}

} // namespace plat
