# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(platform PRIVATE dib_section.cpp)
