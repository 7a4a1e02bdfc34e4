#pragma once
// Section Code of the settings file: the generator window's storage
// directory, class-name prefix, table name and author. Read when a generator
// window is created and written after every table read, nowhere else.

#include "generator/GenerationSettings.h"

class SettingsFile;

// Reads Package, ClassName, TableName and Author (a missing key reads as
// empty) into FEditPath, FEditClassName, FEditTable and FEditUser, in that
// order, and derives FPackage from FEditPath. No directory check is made.
void LoadCodeSettings(GenerationSettings& settings, const SettingsFile& file);

// Writes the four keys in the order Package, ClassName, TableName, Author.
// Throws AppError naming the file when it cannot be written.
void SaveCodeSettings(const GenerationSettings& settings, const SettingsFile& file);
