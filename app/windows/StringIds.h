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
#define IDS_SHOW_CHANGE 2010
#define IDS_KEEP_BOTH 2011
#define IDS_ENCODING 2012
#define IDS_ENCODING_NONE 2013
#define IDS_ENCODING_AUTO 2014
#define IDS_FIX_MOJIBAKE 2015
#define IDS_UNDO 2016
#define IDS_OPEN_JOURNALS 2017
#define IDS_RECOVERY_BUTTONS 2018
// Each button's tooltip: what it does, and its shortcut.
#define IDS_TIP_SELECT_FILE 2101
#define IDS_TIP_SELECT_FOLDER 2102
#define IDS_TIP_RENAME_START 2103
#define IDS_TIP_RENAME_CLEAR 2104
#define IDS_TIP_INCLUDE_SUBFOLDERS 2105
#define IDS_TIP_PENDING_ONLY 2106
#define IDS_TIP_RENAME_STOP 2107
