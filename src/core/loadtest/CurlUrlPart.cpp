/*
 * Reads one URL part from libcurl and copies it into a QByteArray.
 */
#include "CurlUrlPart.h"

QByteArray CurlUrlPart(CURLU* url, CURLUPart part, unsigned flags, bool* present)
{
    char* text = nullptr;
    const bool found = curl_url_get(url, part, &text, flags) == CURLUE_OK && text;
    if (present)
        *present = found;
    if (!found)
        return {};
    QByteArray value(text);
    // libcurl allocated the text; it is freed once copied.
    curl_free(text);
    return value;
}
