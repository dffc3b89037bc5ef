// The maker's web addresses, the program's only settings. They end the main
// dialog's caption, close the message shown when the library cannot start,
// stand in the library's about box, and the last is what its button opens.
#ifndef KELVO_DEMO_DEMOSETTINGS_H_
#define KELVO_DEMO_DEMOSETTINGS_H_

// The maker's home page.
#define KELVO_MAKER_WEB_ADDRESS "http://www.kelvocluster.org"
// Where a new version of the library can be downloaded.
#define KELVO_DOWNLOAD_WEB_ADDRESS "http://www.kelvocluster.org/download"
// The maker's support forum.
#define KELVO_SUPPORT_FORUM_WEB_ADDRESS "http://www.kelvocluster.org/forum"

#endif  // KELVO_DEMO_DEMOSETTINGS_H_
