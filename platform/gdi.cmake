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
