#include "launcher/ClauncherDlg.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "launcher/resource.h"
#include "platform/Shell.h"

const char* const GamePageUrl = "game.html";
const char* const ManualPageUrl = "manual.html";

namespace {

const char* const kGameFolder = "data";
const char* const kGameProgram = "solvane";
const char* const kHighQuality = "hq";
const char* const kStartFailed = "ShellExecuteにおいて、エラー番号%dが発生しました";

}

const Platform::DialogTemplate& ClauncherDlg::launcherTemplate()
{
    using Platform::ControlKind;
    static const Platform::DialogTemplate dialogTemplate{
        IDD_LAUNCHER_DIALOG, 0, 0, 331, 258, "MS UI Gothic", 9,
        {
            {IDC_START, ControlKind::Button, "Game start", 0, 234, 96, 24},
            {Platform::IDCANCEL, ControlKind::Button, "Close", 294, 234, 36, 24},
            {IDC_WEBSITE, ControlKind::Button, "Website", 186, 234, 54, 24},
            {IDC_MANUAL, ControlKind::Button, "Manual", 240, 234, 54, 24},
            {IDC_BROWSER, ControlKind::WebView, "", 0, 0, 330, 234},
            {IDC_START_HQ, ControlKind::Button, "Game start (High Quality)", 96, 234, 90, 24},
        }};
    return dialogTemplate;
}

ClauncherDlg::ClauncherDlg()
    : Platform::Dialog(launcherTemplate()), m_hIcon(Platform::Icon::load(IDR_MAINFRAME))
{
}

const std::vector<Platform::MessageMapEntry>& ClauncherDlg::GetMessageMap() const
{
    static const std::vector<Platform::MessageMapEntry> map{
        Platform::onClicked(IDC_WEBSITE, &ClauncherDlg::OnBnClickedWebsite),
        Platform::onClicked(IDC_MANUAL, &ClauncherDlg::OnBnClickedManual),
        Platform::onClicked(IDC_START, &ClauncherDlg::OnBnClickedStart),
        Platform::onClicked(IDC_START_HQ, &ClauncherDlg::OnBnClickedStartHq),
    };
    return map;
}

bool ClauncherDlg::OnInitDialog()
{
    Platform::Dialog::OnInitDialog();

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    // A face that fails to load leaves its button bare; nothing is reported.
    m_bmpStart.LoadBitmap(IDB_START);
    m_bmpWebsite.LoadBitmap(IDB_WEBSITE);
    m_bmpManual.LoadBitmap(IDB_MANUAL);
    m_bmpClose.LoadBitmap(IDB_CLOSE);
    if (Platform::Button* b = GetButton(IDC_START))
        b->SetBitmap(m_bmpStart);
    m_bmpStartHq.LoadBitmap(IDB_START_HQ);
    if (Platform::Button* b = GetButton(IDC_START_HQ))
        b->SetBitmap(m_bmpStartHq);
    if (Platform::Button* b = GetButton(IDC_WEBSITE))
        b->SetBitmap(m_bmpWebsite);
    if (Platform::Button* b = GetButton(IDC_MANUAL))
        b->SetBitmap(m_bmpManual);
    if (Platform::Button* b = GetButton(Platform::IDCANCEL))
        b->SetBitmap(m_bmpClose);

    navigate(GamePageUrl);
    return true;
}

void ClauncherDlg::OnPaint()
{
    if (IsIconic()) {
        eraseIconBackground();
        int x = (clientWidth() - Platform::systemIconWidth() + 1) / 2;
        int y = (clientHeight() - Platform::systemIconHeight() + 1) / 2;
        drawIcon(x, y, m_hIcon);
    } else {
        Platform::Dialog::OnPaint();
    }
}

void ClauncherDlg::navigate(const char* address)
{
    if (Platform::WebView* view = GetWebView(IDC_BROWSER))
        view->Navigate2(address);
}

void ClauncherDlg::OnBnClickedWebsite()
{
    navigate(GamePageUrl);
}

void ClauncherDlg::OnBnClickedManual()
{
    navigate(ManualPageUrl);
}

void ClauncherDlg::OnBnClickedStart()
{
    startGame(nullptr);
}

void ClauncherDlg::OnBnClickedStartHq()
{
    startGame(kHighQuality);
}

// The game inherits "data" as its working directory; the launcher goes back to where it was.
// "data" lies beside the launcher's own program, as its pages do, whatever folder the launcher
// was started from. Without "data" the start is tried in the launcher's own folder, so that it
// fails as in an incomplete tree and never runs some "solvane" of the folder it was started in.
void ClauncherDlg::startGame(const char* parameters)
{
    std::string previous = Platform::GetCurrentDirectory();
    std::intptr_t result = Platform::SE_ERR_PNF;
    if (Platform::SetCurrentDirectory(Platform::programFolder())) {
        Platform::SetCurrentDirectory(kGameFolder);
        result = Platform::ShellExecute("open", kGameProgram, parameters);
        Platform::SetCurrentDirectory(previous);
    }

    if (result <= 32) {
        char message[256];
        std::snprintf(message, sizeof message, kStartFailed, int(result));
        Platform::appMessageBox(message, Platform::MB_OK);
    }
}
