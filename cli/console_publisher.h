// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine with its progress shown on a console: a bar redrawn in place on a terminal,
// one line per step otherwise.

#include "engine/albumate_engine.h"

#include <ostream>

class CConsolePublisher : public CAlbumateEngine {
  public:
    // width: the terminal's columns when the bar is drawn; 0 for one line per step.
    CConsolePublisher(CAlbumateSettings& settings, std::ostream& out, int width)
        : CAlbumateEngine(settings), m_out(out), m_nWidth(width) {}

    void ReportProgress(int position, int range, const std::string& text) override;
    // Ends a bar left standing mid-way, so that a message can follow on a line of its own.
    void EndProgressLine();

  private:
    std::ostream& m_out;
    int m_nWidth;
    int m_nRange = 100;
    std::string m_strLastText;
    bool m_bBarOpen = false; // a bar is drawn and no line end follows it yet
};
