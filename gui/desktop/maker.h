// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who makes the suite, as every program's About box and the wizard's credits name it.

inline constexpr char g_strMakerName[] = "Quenbrook Software";
inline constexpr char g_strMakerMail[] = "galvistahtml@quenbrook.example";
