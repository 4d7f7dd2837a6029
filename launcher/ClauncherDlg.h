#pragma once

#include <vector>

#include "platform/Dialog.h"

// The addresses the web view shows: files of the launcher's resource folder, so the pages
// work offline.
extern const char* const GamePageUrl;
extern const char* const ManualPageUrl;

// The launcher's one dialog: the game's web page above a row of picture buttons.
class ClauncherDlg : public Platform::Dialog {
public:
    ClauncherDlg();

    static const Platform::DialogTemplate& launcherTemplate();

protected:
    bool OnInitDialog() override;
    void OnPaint() override;
    const std::vector<Platform::MessageMapEntry>& GetMessageMap() const override;

    void OnBnClickedWebsite();
    void OnBnClickedManual();
    void OnBnClickedStart();
    void OnBnClickedStartHq();

private:
    void startGame(const char* parameters);
    void navigate(const char* address);

    // Destroyed in reverse order: the close face first.
    Platform::Bitmap m_bmpStart;
    Platform::Bitmap m_bmpStartHq;
    Platform::Bitmap m_bmpWebsite;
    Platform::Bitmap m_bmpManual;
    Platform::Bitmap m_bmpClose;
    Platform::Icon m_hIcon;
};
