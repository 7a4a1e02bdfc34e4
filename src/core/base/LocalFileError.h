#pragma once
// A local file (the settings file, the local store, an output file) that
// cannot be read or written: the command line's exit code 2.

#include "core/base/AppError.h"

class ELocalFileError : public AppError {
public:
    using AppError::AppError;
};
