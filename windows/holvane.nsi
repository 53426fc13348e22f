; holvane.nsi -- the Windows installer: for the user alone, with no administrator rights, a
; Start-menu entry and an uninstaller that takes away exactly what it put there
; SPDX-FileCopyrightText: 2026 The Holvane developers
; SPDX-License-Identifier: MIT
;
; makensis -DVERSION=X.Y.Z -DSTAGE=DIR -DICON=FILE -DFILES=NSH -DOUTFILE=FILE holvane.nsi
; STAGE holds the files to install; FILES deletes each of them by name, for the uninstaller.

Unicode true
; A 64-bit installer: the game is 64-bit, and a 32-bit one could not run on a Windows (or a
; Wine) without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; No file times of the build machine in the installer: the same bytes on every build.
SetDateSave off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Holvane"
Name "Holvane"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Holvane"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Holvane"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Holvane installer"
VIAddVersionKey "CompanyName" "The Holvane developers"
VIAddVersionKey "LegalCopyright" "2026 The Holvane developers, under the MIT licence"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Holvane.lnk" "$INSTDIR\holvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Holvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Holvane developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\holvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the files the installer wrote, by name, and then the folders if they are empty: a
; folder the player chose that held files of its own keeps them.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Holvane.lnk"
  !include "${FILES}"
  ; The copy can start before the uninstaller it came from has ended, which still holds its
  ; file: that file then goes at Windows' next start, and the folders with it.
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\licences"
  RMDir /REBOOTOK "$INSTDIR"
  RMDir /REBOOTOK "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Run from the folder it was installed in, the uninstaller copies itself to a temporary folder
  ; and runs from there; that copy goes at Windows' next start, and its folder with it.
  StrCmp "$EXEDIR" "$INSTDIR" +2
  RMDir /REBOOTOK "$EXEDIR"
SectionEnd
