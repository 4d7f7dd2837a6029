/*
 * Runs the launcher as one modal dialog: the toolkit starts, the dialog shows until closed, then
 * the program ends.
 */
#include "launcher/ClauncherApp.h"

#include "launcher/ClauncherDlg.h"

ClauncherApp theApp;

ClauncherApp::ClauncherApp() = default;

bool ClauncherApp::InitInstance()
{
    Platform::initCommonControls();
    Platform::Application::InitInstance();

    ClauncherDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // Cleared because dlg is destroyed when InitInstance returns.
    m_pMainWnd = nullptr;

    // The program ends with the dialog.
    return false;
}
