#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Headers the game's own services read.
namespace ServiceHeader {
// The logged-in backend session; HttpClient adds it to every request to the services (setServiceSession).
inline constexpr const char* sessionTicket = "X-Session-Ticket";
// HttpRequest::requestId, sent on every try of the request.
inline constexpr const char* requestId = "X-Request-Id";
} // namespace ServiceHeader

// One part of a multipart form: a plain field when fileName is empty, a file field otherwise.
struct HttpFormPart
{
    std::string name;
    std::string value;
    std::string fileName;
    std::string contentType;
};

struct HttpRequest
{
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // A POST sends the form when it has parts, else the body with its content type.
    std::vector<HttpFormPart> form;
    std::string body;
    std::string contentType;
    float timeoutSeconds = 30.0f;
    float connectTimeoutSeconds = 10.0f;
    // Tries sent at most, one right after the other, until one gets no error.
    int attempts = 1;
    // Set on a request that changes balances, statistics or records (newRequestId()): every try carries it, and
    // the game's services apply one id once, so a retry after a lost answer gets the first answer instead of
    // paying again.
    std::string requestId;

    // 128 random bits as hex, new on every call.
    static std::string newRequestId();

    static HttpRequest get(std::string url)
    {
        HttpRequest request;
        request.url = std::move(url);
        return request;
    }
    static HttpRequest postForm(std::string url, std::vector<HttpFormPart> form)
    {
        HttpRequest request;
        request.method = "POST";
        request.url = std::move(url);
        request.form = std::move(form);
        return request;
    }
    static HttpRequest postBody(std::string url, std::string body, std::string contentType)
    {
        HttpRequest request;
        request.method = "POST";
        request.url = std::move(url);
        request.body = std::move(body);
        request.contentType = std::move(contentType);
        return request;
    }
};

struct HttpResponse
{
    long status = 0; // 0 when no answer arrived
    std::string body;
    // Empty when the request got an answer with a status below 400; otherwise why not.
    std::string error;
    int attempts = 0;

    bool failed() const { return !error.empty(); }
};

} // namespace engine
