// On Windows there is no plain socket client: the engine's default client is
// the libcurl one, which serves every URL there, with the same texts and
// limits.
#include "PlainHttpClient.h"

THttpClientFactory DefaultHttpClientFactory(const THttpLimits& limits)
{
    return [limits] { return std::unique_ptr<THttpClient>(new TCurlHttpClient(limits)); };
}
