# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(platform PRIVATE
  dib_section.cpp
  gdi_objects.cpp
  gdi_device_context.cpp
  gdi_draw.cpp
  gdi_blit.cpp
  gdi_resample.cpp
  gdi_sys_colors.cpp
  gdi_global_memory.cpp
  gdi_host.cpp
  gdi_clipboard.cpp
)
# Programs link this object library so that one set of system colours and one clipboard
# provider serve every copy of platform/ in the process (see gdi_host.h).
add_library(platform_host OBJECT gdi_host_definition.cpp)
target_include_directories(platform_host PUBLIC ${PROJECT_SOURCE_DIR})
