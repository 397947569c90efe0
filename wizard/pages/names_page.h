// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 6: the main page's file name and the prefix of the pages folder, cleaned and kept in
// the profile. Leaving the page prepares the output folders: new ones, or with the update box
// checked (remembered too) those of the latest publication there.

#include "engine/publication_defaults.h"
#include "gui/sheet/property_page_ext.h"

class QCheckBox;
class QLineEdit;

inline constexpr char g_strNamesCleanedNext[] =
    "A file name cannot contain any of the following characters \\/:?\"<> or name of the main "
    "page can not be empty. This trouble has fixed. Press \"Next\" button again.";
inline constexpr char g_strNamesCleanedBack[] =
    "A file name cannot contain any of the following characters \\/:?\"<> or name of the main "
    "page can not be empty. This trouble has fixed. Press \"Back\" button again.";
inline constexpr char g_strPrefixEmpty[] = "The folder's prefix can not be empty";

class CAlbumateNames : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateNames(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    // Cleans both names in the fields; true when something had to be changed.
    BOOL NormalizeNames();

    QString m_strMainPage = QString::fromLatin1(kDefaultMainPageName);
    QString m_strPrefix;
    BOOL m_bUpdateLatest = FALSE;

    QLineEdit* m_editMainPage;
    QLineEdit* m_editPrefix;
    QCheckBox* m_checkUpdateLatest;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    void OnPrefixChanged();
    // The steps of Next and Back; the message names the button.
    int Leave(const char* cleanedMessage);
};
