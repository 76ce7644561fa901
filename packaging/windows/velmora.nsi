; Velmora's installer: per user, no administrator rights, a Start-menu
; entry, a Send to entry and an Explorer verb on files and folders, one on
; zip files for the names inside them, and an uninstaller that removes them
; all. Built by scripts/package-windows.sh, which passes VERSION, EXE, CLI,
; LICENSE, README, README_JA and OUTFILE.
; A 64-bit installer, as the program is: it starts where 32-bit programs
; cannot (a 64-bit Windows without WOW64), and writes the 64-bit registry.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

Name "Velmora"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velmora"
InstallDirRegKey HKCU "Software\Velmora" "InstallDir"
BrandingText "Velmora ${VERSION}"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The pages speak the user's language: Japanese, Korean, or English (the
; first, which NSIS takes for any other language).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "Korean"

LangString VERB_TEXT ${LANG_ENGLISH} "Convert to NFC with Velmora"
LangString VERB_TEXT ${LANG_JAPANESE} "Velmora で NFC に変換"
LangString VERB_TEXT ${LANG_KOREAN} "Velmora로 NFC 변환"
LangString ZIP_VERB_TEXT ${LANG_ENGLISH} "Repair the names inside with Velmora"
LangString ZIP_VERB_TEXT ${LANG_JAPANESE} "Velmora で ZIP の中の名前を直す"
LangString ZIP_VERB_TEXT ${LANG_KOREAN} "Velmora로 ZIP 안의 이름 고치기"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
; The verb, for the current user only; every start hands its path to the
; one open window, so several selected items end in one window.
!define FILE_VERB "Software\Classes\*\shell\Velmora"
!define FOLDER_VERB "Software\Classes\Directory\shell\Velmora"
; On zip files whatever program they are opened with: the window lists the
; names inside them in its archives' window (so does Send to, with a zip).
!define ZIP_VERB "Software\Classes\SystemFileAssociations\.zip\shell\VelmoraZipNames"

Section "Velmora"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "/oname=Velmora.exe" "${EXE}"
    File "/oname=velmora-cli.exe" "${CLI}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=README.txt" "${README}"
    File "/oname=README.ja.txt" "${README_JA}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\Velmora.exe"
    CreateShortcut "$SENDTO\Velmora.lnk" "$INSTDIR\Velmora.exe"
    WriteRegStr HKCU "${FILE_VERB}" "MUIVerb" "$(VERB_TEXT)"
    WriteRegStr HKCU "${FILE_VERB}" "Icon" "$INSTDIR\Velmora.exe"
    WriteRegStr HKCU "${FILE_VERB}\command" "" '"$INSTDIR\Velmora.exe" "%1"'
    WriteRegStr HKCU "${FOLDER_VERB}" "MUIVerb" "$(VERB_TEXT)"
    WriteRegStr HKCU "${FOLDER_VERB}" "Icon" "$INSTDIR\Velmora.exe"
    WriteRegStr HKCU "${FOLDER_VERB}\command" "" '"$INSTDIR\Velmora.exe" "%1"'
    WriteRegStr HKCU "${ZIP_VERB}" "MUIVerb" "$(ZIP_VERB_TEXT)"
    WriteRegStr HKCU "${ZIP_VERB}" "Icon" "$INSTDIR\Velmora.exe"
    WriteRegStr HKCU "${ZIP_VERB}\command" "" '"$INSTDIR\Velmora.exe" "%1"'
    WriteRegStr HKCU "Software\Velmora" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Velmora"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Velmora"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velmora.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    ; The background instance ends (its watch with it), so that its program
    ; can go, and no longer starts at sign-in.
    FindWindow $0 "VelmoraBackground" ""
    IntCmp $0 0 +3
    SendMessage $0 0x0010 0 0 /TIMEOUT=10000
    Sleep 1000
    DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Velmora"
    Delete "$SMPROGRAMS\Velmora.lnk"
    Delete "$SENDTO\Velmora.lnk"
    DeleteRegKey HKCU "${FILE_VERB}"
    DeleteRegKey HKCU "${FOLDER_VERB}"
    DeleteRegKey HKCU "${ZIP_VERB}"
    ; The class keys the verbs were made in, where nothing else uses them.
    DeleteRegKey /ifempty HKCU "Software\Classes\*\shell"
    DeleteRegKey /ifempty HKCU "Software\Classes\*"
    DeleteRegKey /ifempty HKCU "Software\Classes\Directory\shell"
    DeleteRegKey /ifempty HKCU "Software\Classes\Directory"
    DeleteRegKey /ifempty HKCU "Software\Classes\SystemFileAssociations\.zip\shell"
    DeleteRegKey /ifempty HKCU "Software\Classes\SystemFileAssociations\.zip"
    DeleteRegKey /ifempty HKCU "Software\Classes\SystemFileAssociations"
    ; Only what the installer put there: a file of the user's stays.
    Delete "$INSTDIR\Velmora.exe"
    Delete "$INSTDIR\velmora-cli.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\README.ja.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The program keeps the user's settings beside the install folder's
    ; value: those stay for a later install, the key goes once it is empty.
    DeleteRegValue HKCU "Software\Velmora" "InstallDir"
    DeleteRegKey /ifempty HKCU "Software\Velmora"
SectionEnd
