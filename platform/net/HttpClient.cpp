/*
 * Runs HTTP requests through libcurl on worker threads. send() adds the session ticket and queues
 * a job; a worker in work() takes it, calls perform() until an attempt succeeds or the attempts
 * run out, and passes the outcome to hand(), which chooses between the deliver function and the
 * main thread's queue. mutex_ guards the jobs and the sessions, and is not held during a transfer.
 * stopping_ is atomic because running transfers read it without the lock.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/MainThreadQueue.h"

#include <curl/curl.h>

#include <mutex>
#include <random>

namespace engine {

namespace {

struct Transfer
{
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

// Returning fewer bytes than were given makes libcurl abort the transfer, and tooLarge then tells
// perform() why. A reply of exactly 64 MiB still passes.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > HttpClient::maxResponseBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// A non-zero return aborts the transfer. libcurl also calls this while no data moves, so a stalled
// request stops too when the client is destroyed.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

long milliseconds(float seconds)
{
    return static_cast<long>(seconds * 1000.0f);
}

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Two 64-bit numbers become 32 hex digits, the lowest four bits first, so a number ending in 0x2f
// starts with "f2". The generator is shared by all callers, hence the lock.
std::string HttpRequest::newRequestId()
{
    static std::mutex mutex;
    static std::mt19937_64 bits{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    static constexpr char digits[] = "0123456789abcdef";
    std::lock_guard lock(mutex);
    std::string id;
    for (int half = 0; half < 2; ++half)
        for (std::uint64_t value = bits(), i = 0; i < 16; ++i, value >>= 4)
            id += digits[value & 15];
    return id;
}

HttpClient::HttpClient(int workers) : HttpClient(Deliver(), workers) {}

HttpClient& HttpClient::shared()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(Deliver deliver, int workers) : deliver_(std::move(deliver))
{
    initialiseCurl();
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

HttpClient::~HttpClient()
{
    {
        // Under the lock: a worker between its check and its wait would otherwise miss the wake-up and hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
    // No lock is needed once the workers have joined. Requests that never started still give up
    // their places in the main thread's queue; their callbacks are not run.
    for (Job& job : jobs_)
        hand(job, {});
}

// An empty result means the request was dropped: its place is given up, or with a deliver function
// nothing happens.
void HttpClient::hand(Job& job, std::function<void()> result)
{
    if (deliver_) {
        if (result)
            deliver_(std::move(result));
    } else if (result) {
        MainThreadQueue::post(job.place, std::move(result));
    } else {
        MainThreadQueue::forget(job.place);
    }
}

std::shared_ptr<const HttpOperation> HttpClient::send(HttpRequest request,
                                                      std::function<void(const HttpResponse&)> done)
{
    auto operation = std::make_shared<HttpOperation>();
    if (!request.requestId.empty())
        request.headers.emplace_back(ServiceHeader::requestId, request.requestId);
    {
        std::lock_guard lock(mutex_);
        // The ticket is fixed here, so a later change of session does not touch requests already
        // queued.
        for (const auto& [base, ticket] : sessions_)
            if (request.url.compare(0, base.size(), base) == 0)
                request.headers.emplace_back(ServiceHeader::sessionTicket, ticket);
        jobs_.push_back({std::move(request), operation, std::move(done), deliver_ ? 0 : MainThreadQueue::expect()});
    }
    wake_.notify_one();
    return operation;
}

void HttpClient::setServiceSession(std::string baseAddress, std::string ticket)
{
    // An empty base would be a prefix of every address, so each request would carry the ticket.
    if (baseAddress.empty())
        return;
    // The closing slash ends the match at a whole path part: /api/ does not match /apiary.
    if (baseAddress.back() != '/')
        baseAddress += '/';
    std::lock_guard lock(mutex_);
    if (ticket.empty())
        sessions_.erase(baseAddress);
    else
        sessions_[baseAddress] = std::move(ticket);
}

void HttpClient::clearServiceSession(const std::string& baseAddress, const std::string& ticket)
{
    std::string base = baseAddress;
    if (!base.empty() && base.back() != '/')
        base += '/';
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(base);
    // Comparing the ticket keeps a late call for an old session from removing a newer one.
    if (found != sessions_.end() && found->second == ticket)
        sessions_.erase(found);
}

std::string HttpClient::escape(std::string_view text)
{
    initialiseCurl();
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

void HttpClient::work()
{
    CURL* curl = curl_easy_init();
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tested before a job is taken, so waiting jobs are left for the destructor to drop.
            if (stopping_)
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpResponse response;
        // At least one attempt is made, and the next follows at once, without a pause, until one
        // does not report failure.
        const int attempts = std::max(1, job.request.attempts);
        for (int attempt = 1; attempt <= attempts && !stopping_; ++attempt) {
            response = perform(curl, job.request);
            response.attempts = attempt;
            if (!response.failed())
                break;
        }
        if (stopping_) {
            hand(job, {});
            break;
        }
        // The operation is filled in only when this runs, on the thread that delivers, so code
        // polling isDone() there needs no lock.
        hand(job, [operation = std::move(job.operation), done = std::move(job.done),
                   response = std::move(response)]() mutable {
            operation->response_ = std::move(response);
            operation->done_ = true;
            if (done)
                done(operation->response_);
        });
    }
    curl_easy_cleanup(curl);
}

HttpResponse HttpClient::perform(void* handle, const HttpRequest& request)
{
    CURL* curl = static_cast<CURL*>(handle);
    // Clears the last request's options but keeps open connections for reuse.
    curl_easy_reset(curl);
    Transfer transfer;
    transfer.stopping = &stopping_;
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only the web: an address from a map page or a setting can never make the game open a file or another
    // protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which is unsuitable with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(request.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default; without this line stopping_ would go unnoticed during a
    // quiet transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_mime* mime = nullptr;
    if (request.method == "POST") {
        if (!request.form.empty()) {
            mime = curl_mime_init(curl);
            for (const auto& part : request.form) {
                curl_mimepart* field = curl_mime_addpart(mime);
                curl_mime_name(field, part.name.c_str());
                curl_mime_data(field, part.value.data(), part.value.size());
                if (!part.fileName.empty())
                    curl_mime_filename(field, part.fileName.c_str());
                if (!part.contentType.empty())
                    curl_mime_type(field, part.contentType.c_str());
            }
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        } else {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            // libcurl keeps only the pointer, so the request must outlive the transfer; with the
            // size given, the body may hold zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            if (!request.contentType.empty())
                headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
        }
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    // Tested first, since the stop in collect() also makes libcurl report an error. A status of
    // 400 or more is no libcurl error here, so the reply's body is kept beside the error text.
    if (transfer.tooLarge)
        response.error = "Reply too large";
    else if (code != CURLE_OK)
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    else if (response.status >= 400)
        response.error = "HTTP/1.1 " + std::to_string(response.status);

    curl_mime_free(mime);
    curl_slist_free_all(headers);
    return response;
}

} // namespace engine
