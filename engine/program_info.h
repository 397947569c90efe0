// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the generated pages say about the program that wrote them.

#include <string>

// The program version with three decimals, as "3.700".
std::string ProgramVersionText();

// The maker's home page, named in every generated page and opened by the logo link.
inline constexpr char g_strMakerHomePage[] = "https://quenbrook.example/galvistahtml/";
