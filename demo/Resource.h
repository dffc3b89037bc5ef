// Resource ids of DemoKelvoCluster: dialog templates, strings, icons,
// controls and the system-menu command.
#ifndef KELVO_DEMO_RESOURCE_H_
#define KELVO_DEMO_RESOURCE_H_

#define IDD_ABOUTBOX 100                 // the program's about box (CAboutDlg)
#define IDS_ABOUTBOX 101                 // text of the system-menu entry
#define IDD_DEMOKELVOCLUSTER_DIALOG 102  // the main dialog (CDemoKelvoClusterDlg)
#define IDR_MAINFRAME 128                // the program icon
#define IDD_SHOWDIALOG 129               // the library's about box (cShowDialog)

#define IDC_EDIT_FOLDER 1000     // one-line edit box: the corpus folder
#define IDC_BUTTON_BROWSE 1001   // "..." button: the folder chooser
#define IDC_BUTTON_CLUSTER 1002  // the button that starts a run
#define IDC_PROGRESS 1008        // progress bar of a run
#define IDC_EDIT_RESULT 1020     // multi-line edit box: the result

#define IDM_ABOUTBOX 0x0010  // system command of the about entry

#endif  // KELVO_DEMO_RESOURCE_H_
