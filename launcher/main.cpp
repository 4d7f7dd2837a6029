/*
 * Hands the launcher application to the platform; the exit status is 0, or 1 when a dialog could
 * not be shown.
 */
#include "launcher/ClauncherApp.h"

int main()
{
    return Platform::runApplication(theApp);
}
