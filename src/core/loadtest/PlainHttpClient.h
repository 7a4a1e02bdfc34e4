#pragma once
// THttpClient for a load-test worker: HTTP/1.0 POSTs to plain http:// URLs
// are made here directly over one socket per request (a few system calls, no
// event loop, no handle set-up), everything else through libcurl.
//
// A load test makes thousands of one-shot requests at once, each on its own
// short-lived thread; libcurl's per-request machinery (a multi handle with its
// wake-up socket pair, option handling, extra socket calls) cost about as
// much as the request itself. This client speaks the same HTTP as the libcurl
// client does for such a request, byte for byte on the wire, with the same
// limits, the same redirect rules and libcurl's error texts, so the two are
// interchangeable for the engine, its logs and its statistics.
//
// Served here: "http" URLs whose host is an IP address or the host given by
// SetResolvedHost (same host text and port). Given to libcurl: any other URL
// (https, a host to look up, user names in the URL, a URL libcurl's parser
// rejects), and the rest of a redirect chain once it leads to such a URL.
//
// POSIX systems only (PlainHttpClient_posix.cpp): on Windows, DefaultHttpClientFactory
// gives the libcurl client for every URL and this class has no definition.

#include "CurlHttpClient.h"
#include "HttpClient.h"

#include <memory>

class TPlainHttpClient : public THttpClient {
public:
    explicit TPlainHttpClient(const THttpLimits& limits = {});
    ~TPlainHttpClient() override;
    TPlainHttpClient(const TPlainHttpClient&) = delete;
    TPlainHttpClient& operator=(const TPlainHttpClient&) = delete;

    void SetHandleRedirects(bool follow) override;
    void SetContentType(const QByteArray& value) override;
    void SetAcceptCharset(const QByteArray& value) override;
    void SetAcceptEncoding(const QByteArray& value) override;
    void SetAcceptLanguage(const QByteArray& value) override;
    void SetResolvedHost(const TResolvedHost& host) override;
    void SetFindOnly(const QByteArray& text) override;

    QByteArray Post(const QString& url, const QByteArray& body) override;
    int LastStatus() const override;
    qint64 DroppedAnswerBytes() const override;
    // Whether libcurl made (or finished) the last request.
    bool HandedOver() const { return handedOver_; }

private:
    TCurlHttpClient& Curl();
    QByteArray HandOver(const QString& url, const QByteArray& body, bool asGet, int redirectsFollowed, long msLeft);

    THttpLimits limits_;
    bool follow_ = false;
    QByteArray contentType_;
    QByteArray acceptCharset_;
    QByteArray acceptEncoding_;
    QByteArray acceptLanguage_;
    bool findOnly_ = false;
    QByteArray findText_;
    TResolvedHost resolved_;

    int status_ = 0;
    qint64 dropped_ = 0;
    bool handedOver_ = false;               // the last answer came through libcurl
    std::unique_ptr<TCurlHttpClient> curl_; // made on first need, with the same settings
};

// The client a load-test worker gets by default: TPlainHttpClient with `limits`.
THttpClientFactory DefaultHttpClientFactory(const THttpLimits& limits);
