#pragma once

// One part of a URL parsed by libcurl, shared by the plain client and the
// request target so that both read a URL exactly as libcurl sends it. Core
// only: it names libcurl's types.

#include <QByteArray>

#include <curl/curl.h>

// The part as libcurl gives it (with `flags`, e.g. CURLU_URLENCODE); empty
// when it is missing. `present`, when given, tells a missing part from an
// empty one.
QByteArray CurlUrlPart(CURLU* url, CURLUPart part, unsigned flags = 0, bool* present = nullptr);
