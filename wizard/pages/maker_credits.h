// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maker's logo with its name, home page and mail address, as the ready and progress
// pages show them, and the line inviting reports.

class CLogoLinkStatic;
class QHBoxLayout;
class QLabel;
class QWidget;

QHBoxLayout* MakerCredits(CLogoLinkStatic* logo, QWidget* parent);
QLabel* MakerInvitation(QWidget* parent);
