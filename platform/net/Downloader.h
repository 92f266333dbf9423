#pragma once
// Downloads a URL into a file. The body is written to a temporary file next to the target,
// which is renamed onto the target only when the whole body arrived with a 2xx status;
// otherwise the temporary file is removed and the target is left as it was.
// Callbacks run exactly once (one of the two), on the engine thread.
// http:// and https:// only (http:// towards a loopback host only); TLS verified.
#include <cstddef>
#include <functional>
#include <string>

namespace plat {

class HttpClient;

struct DownloadError {
    long status = 0; // HTTP status of the reply, 0 when there was none
    std::string message; // short reason (never contains the URL)
};

class Downloader {
public:
    struct Options {
        std::size_t maxBytes = 8u << 20; // larger bodies are refused
        double connectTimeout = 10.0;
        double totalTimeout = 60.0;
    };

    using SuccessCallback = std::function<void(const std::string& path)>;
    using ErrorCallback = std::function<void(const DownloadError& error)>;

    // Uses the process-wide HttpClient unless another one is given (it must outlive this).
    Downloader();
    explicit Downloader(Options options, HttpClient* client = nullptr);

    static Downloader& getInstance();

    // Any thread. The directory of path must exist.
    void download(const std::string& url, const std::string& path, SuccessCallback onSuccess, ErrorCallback onError);

private:
    Options options_;
    HttpClient* client_;
};

} // namespace plat
