#include "platform/net/HttpClient.h"

#include "platform/net/EngineBridge.h"
#include "platform/net/Url.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long toMs(double seconds) { return seconds <= 0 ? 0 : static_cast<long>(seconds * 1000.0); }

struct Job {
    HttpRequest request;
    HttpCallback callback;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* out = nullptr;
    std::string body;
    std::size_t received = 0;
    bool tooBig = false;
    bool writeFailed = false;
    bool loopback = false; // the host is this machine: never through a proxy

    ~Job() {
        if (out) std::fclose(out);
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t n = size * count;
    if (job->received + n > job->request.maxResponseSize) {
        job->tooBig = true;
        return 0; // aborts the transfer
    }
    job->received += n;
    if (job->out) {
        if (std::fwrite(data, 1, n, job->out) != n) {
            job->writeFailed = true;
            return 0;
        }
    } else {
        job->body.append(data, n);
    }
    return n;
}

// Hands the response to the engine thread; the job is gone afterwards.
void deliver(std::unique_ptr<Job> job, HttpResponse response) {
    if (job->out) {
        if (std::fclose(job->out) != 0 && response.status != 0) {
            response.status = 0;
            response.error = "could not write the file";
        }
        job->out = nullptr;
    }
    if (response.status == 0) response.body.clear();
    netdetail::postToEngine([callback = std::move(job->callback), response = std::move(response)] {
        if (callback) callback(response);
    });
}

std::string checkHeaders(const std::vector<std::string>& headers) {
    for (const auto& h : headers) {
        if (h.find_first_of("\r\n") != std::string::npos || h.find('\0') != std::string::npos)
            return "header with a line break refused";
        auto colon = h.find(':');
        if (colon == std::string::npos || colon == 0) return "header without a name refused";
    }
    return {};
}

} // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::deque<std::unique_ptr<Job>> incoming;
    bool stopping = false;
    std::atomic<std::size_t> pending{0};
    CURLM* multi = nullptr;
    std::thread thread;

    void run() {
        std::vector<std::unique_ptr<Job>> active;
        for (;;) {
            std::deque<std::unique_ptr<Job>> fresh;
            bool stop;
            {
                std::lock_guard<std::mutex> lock(mutex);
                fresh.swap(incoming);
                stop = stopping;
            }
            if (stop) {
                for (auto& job : fresh) finish(std::move(job), cancelled());
                for (auto& job : active) {
                    curl_multi_remove_handle(multi, job->easy);
                    finish(std::move(job), cancelled());
                }
                return;
            }
            for (auto& job : fresh) {
                std::string error = start(*job);
                if (!error.empty()) {
                    HttpResponse r;
                    r.error = error;
                    finish(std::move(job), r);
                } else {
                    active.push_back(std::move(job));
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, easy);
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if ((*it)->easy != easy) continue;
                    std::unique_ptr<Job> job = std::move(*it);
                    active.erase(it);
                    HttpResponse response = result(*job, code);
                    finish(std::move(job), std::move(response));
                    break;
                }
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    static HttpResponse cancelled() {
        HttpResponse r;
        r.error = "client shut down";
        return r;
    }

    static HttpResponse result(Job& job, CURLcode code) {
        HttpResponse r;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = status;
            r.body = std::move(job.body);
            if (status == 0) r.error = "no reply";
        } else if (job.tooBig) {
            r.error = "reply over the size limit";
        } else if (job.writeFailed) {
            r.error = "could not write the file";
        } else {
            r.error = curl_easy_strerror(code);
        }
        return r;
    }

    void finish(std::unique_ptr<Job> job, HttpResponse response) {
        --pending; // before the reply can be seen on the engine thread
        deliver(std::move(job), std::move(response));
    }

    // Prepares and adds the transfer; an error text when it cannot start.
    std::string start(Job& job) {
        const HttpRequest& req = job.request;
        job.easy = curl_easy_init();
        if (!job.easy) return "out of resources";
        if (!req.outputFile.empty()) {
            job.out = std::fopen(req.outputFile.c_str(), "wb");
            if (!job.out) return "could not create the file";
        }
        CURL* e = job.easy;
        curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
        // A proxy named by the environment (http_proxy and the like) would see a plain request
        // to this machine, headers included: loopback goes direct. Other hosts keep the
        // environment's proxy (https through it is tunnelled, so TLS stays end to end).
        if (job.loopback) curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMs(req.connectTimeout));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, toMs(req.totalTimeout));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!req.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, req.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxResponseSize));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Zelto");
        for (const auto& h : req.headers) job.headers = curl_slist_append(job.headers, h.c_str());
        // No "Expect: 100-continue" round trip for larger bodies.
        job.headers = curl_slist_append(job.headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
        if (req.method == HttpRequest::Method::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.request.body.data());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK) return "out of resources";
        return {};
    }
};

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {
    globalInit();
    impl_->multi = curl_multi_init();
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    impl_->thread.join();
    curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::getInstance() {
    // Lives until the process ends (its thread may still be waiting then).
    static HttpClient* instance = new HttpClient();
    return *instance;
}

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    auto job = std::make_unique<Job>();
    Url parsed;
    std::string refusal = checkTransportUrl(request.url, "http", "https", &parsed);
    if (refusal.empty()) refusal = checkHeaders(request.headers);
    job->loopback = refusal.empty() && isLoopbackHost(parsed.host);
    job->request = std::move(request);
    job->callback = std::move(callback);
    ++impl_->pending;
    if (!refusal.empty()) {
        netdetail::logLine("HttpClient: %s", refusal.c_str());
        HttpResponse r;
        r.error = refusal;
        impl_->finish(std::move(job), r);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(impl_->multi);
}

void HttpClient::get(const std::string& url, const std::vector<std::string>& headers, HttpCallback callback) {
    HttpRequest r;
    r.url = url;
    r.headers = headers;
    send(std::move(r), std::move(callback));
}

void HttpClient::post(
    const std::string& url, const std::vector<std::string>& headers, const std::string& body, HttpCallback callback) {
    HttpRequest r;
    r.method = HttpRequest::Method::Post;
    r.url = url;
    r.headers = headers;
    r.body = body;
    send(std::move(r), std::move(callback));
}

std::size_t HttpClient::pendingCount() const { return impl_->pending.load(); }

} // namespace plat
