#pragma once
// THttpClient over one libcurl easy handle: HTTP/1.0 POST, redirects
// followed up to 15, failures reported with curl's message.

#include "HttpClient.h"

#include <QList>

typedef void CURL;

class TCurlHttpClient : public THttpClient {
public:
    explicit TCurlHttpClient(const THttpLimits& limits = {});
    ~TCurlHttpClient() override;
    TCurlHttpClient(const TCurlHttpClient&) = delete;
    TCurlHttpClient& operator=(const TCurlHttpClient&) = delete;

    void SetHandleRedirects(bool follow) override { follow_ = follow; }
    void SetContentType(const QByteArray& value) override { contentType_ = value; }
    void SetAcceptCharset(const QByteArray& value) override { acceptCharset_ = value; }
    void SetAcceptEncoding(const QByteArray& value) override { acceptEncoding_ = value; }
    void SetAcceptLanguage(const QByteArray& value) override { acceptLanguage_ = value; }

    QByteArray Post(const QString& url, const QByteArray& body) override;
    // Carries on a request that another client began and that was
    // redirected `redirectsFollowed` times so far: follows the rest of the
    // chain from `url` (as a GET when `asGet`, else posting `body` again)
    // within the `msLeft` milliseconds left of the request's time limit
    // (0: none).
    QByteArray Continue(const QString& url, const QByteArray& body, bool asGet, int redirectsFollowed, long msLeft);
    int LastStatus() const override { return status_; }
    qint64 DroppedAnswerBytes() const override { return dropped_; }
    void SetResolvedHost(const TResolvedHost& host) override;
    void SetFindOnly(const QByteArray& text) override
    {
        findOnly_ = true;
        findText_ = text;
    }

private:
    QByteArray Perform(const QString& url, const QByteArray& body, bool asGet, int redirectsFollowed,
                       long totalTimeoutMs);

    CURL* curl_ = nullptr;
    THttpLimits limits_;
    qint64 dropped_ = 0;
    bool findOnly_ = false;
    QByteArray findText_;
    bool follow_ = false;
    int status_ = 0;
    QByteArray contentType_;
    QByteArray acceptCharset_;
    QByteArray acceptEncoding_;
    QByteArray acceptLanguage_;
    QList<QByteArray> resolve_; // CURLOPT_RESOLVE entries
};

// Initialises libcurl for the process once; safe to call from any thread
// (the first call should come before worker threads start).
void CurlGlobalInit();
