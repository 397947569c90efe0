// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cleaning rules for the main page name and the pages folder prefix, shared by the
// names page and the command line. Each returns true when it changed the name in a way the
// user should be told about; lower-casing alone does not count.

#include <string>

// Empty becomes "default.htm"; lower-cased; \ / : * ? " < > | removed; ".html" appended
// when neither ".htm" nor ".html" occurs.
bool CleanMainPageName(std::string& name);

// Lower-cased; the same nine characters and the blank removed. May leave the prefix empty.
bool CleanFolderPrefix(std::string& prefix);
