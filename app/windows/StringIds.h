#pragma once

// The window's own texts in the string table (Strings.rc). The core's
// messages use their MessageId numbers, 1001 and up.
#define IDS_SELECT_FILE 2001
#define IDS_SELECT_FOLDER 2002
#define IDS_RENAME_START 2003
#define IDS_RENAME_CLEAR 2004
#define IDS_INCLUDE_SUBFOLDERS 2005
#define IDS_PENDING_ONLY 2006
#define IDS_RENAME_STOP 2007
#define IDS_ERROR_TITLE 2008
#define IDS_NO_WINDOW 2009
