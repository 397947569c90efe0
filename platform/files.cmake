# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(platform PRIVATE fs_listing.cpp fs_paths.cpp fs_files.cpp fs_atomic_file.cpp)
target_sources(platform PRIVATE fs_rename.cpp) # the rename that never replaces
