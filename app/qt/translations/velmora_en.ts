<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ErrorBox</name>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 File</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>指定されたパスが長すぎます</source>
        <translation>The path is too long</translation>
    </message>
    <message>
        <source>ファイル名に無効な文字が含まれています</source>
        <translation>The file name contains invalid characters</translation>
    </message>
    <message>
        <source>パスに無効な文字が含まれています</source>
        <translation>The path contains invalid characters</translation>
    </message>
    <message>
        <source>パスの形式がサポートされていません</source>
        <translation>The path format is not supported</translation>
    </message>
    <message>
        <source>指定されたパスが見つかりません</source>
        <translation>The path was not found</translation>
    </message>
    <message>
        <source>指定されたファイルが見つかりません</source>
        <translation>The file was not found</translation>
    </message>
    <message>
        <source>指定されたファイルは既に存在します</source>
        <translation>The file already exists</translation>
    </message>
    <message>
        <source>指定されたディレクトリは既に存在します</source>
        <translation>The folder already exists</translation>
    </message>
    <message>
        <source>ソースとターゲットのパスには同じルート ドライブが含まれている必要があります</source>
        <translation>The source and the target must be on the same drive</translation>
    </message>
    <message>
        <source>ソース ディレクトリがターゲット ディレクトリと同じです</source>
        <translation>The source folder is the same as the target folder</translation>
    </message>
    <message>
        <source>ドライブが見つかりません</source>
        <translation>The drive was not found</translation>
    </message>
    <message>
        <source>引数が範囲外です</source>
        <translation>The argument is out of range</translation>
    </message>
    <message>
        <source>名前が UTF-8 ではないため変換できません</source>
        <translation>The name is not UTF-8 and cannot be converted</translation>
    </message>
    <message>
        <source>一覧に追加した後で別のファイルやフォルダーに置き換えられたため、リネームしません</source>
        <translation>Not renamed: it was replaced by another file or folder after it was listed</translation>
    </message>
    <message>
        <source>フォルダーがリンクに置き換えられたため、中を調べません</source>
        <translation>The folder was replaced by a link; its contents are not read</translation>
    </message>
    <message>
        <source>同じように表示される名前が複数あるため、ファイルを特定できません: %1</source>
        <translation>Several names look the same; the file cannot be told apart: %1</translation>
    </message>
    <message>
        <source>ほかのコンピューター上のファイルは扱えません</source>
        <translation>Files on another computer cannot be handled</translation>
    </message>
    <message>
        <source>ローカルのファイルではありません</source>
        <translation>Not a local file</translation>
    </message>
    <message>
        <source>エラー コード %1</source>
        <translation>Error code %1</translation>
    </message>
    <message>
        <source>一時的なリンク %1 を作れませんでした</source>
        <translation>Could not make the temporary link %1</translation>
    </message>
    <message>
        <source>一時的な名前 %1 を削除できませんでした</source>
        <translation>Could not remove the temporary name %1</translation>
    </message>
    <message>
        <source>一時的なファイル %1 を作れませんでした</source>
        <translation>Could not make the temporary file %1</translation>
    </message>
    <message>
        <source>ファイルを一時的な名前 %1 に移せませんでした</source>
        <translation>Could not move the file to the temporary name %1</translation>
    </message>
    <message>
        <source>新しい名前のリンクを作れませんでした</source>
        <translation>Could not make the link under the new name</translation>
    </message>
    <message>
        <source>新しい名前 %1 を確保できませんでした</source>
        <translation>Could not claim the new name %1</translation>
    </message>
    <message>
        <source>新しい名前のフォルダー %1 を確保できませんでした</source>
        <translation>Could not claim the new folder name %1</translation>
    </message>
    <message>
        <source>%1 が残っています</source>
        <translation>%1 is left behind</translation>
    </message>
    <message>
        <source>ファイルは %1 にあります</source>
        <translation>The file is at %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1。%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要</source>
        <translation>Done: %1 renamed, %2 failed, %3 unchanged</translation>
    </message>
    <message>
        <source>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</source>
        <translation>Done: %1 renamed, %2 failed, %3 unchanged, %4 not reached</translation>
    </message>
    <message>
        <source>調査中: %1 件 (変更対象 %2 件)</source>
        <translation>Looking: %1 (%2 to change)</translation>
    </message>
    <message>
        <source>%1 件を調べ、%2 件が変更対象です</source>
        <translation>Looked at %1, %2 to change</translation>
    </message>
    <message>
        <source>中止しました: %1 件を調べ、何も追加していません</source>
        <translation>Stopped: looked at %1, nothing added</translation>
    </message>
    <message>
        <source>変換元ファイル名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>変換後ファイル名</source>
        <translation>Name in NFC</translation>
    </message>
    <message>
        <source>（UTF-8 ではない名前のため変換できません）</source>
        <translation>(not UTF-8: cannot be converted)</translation>
    </message>
    <message>
        <source>UTF-8 ではないバイトを含む名前です: %1</source>
        <translation>The name holds bytes that are not UTF-8: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>リネーム中または調査中のため追加できません</source>
        <translation>Cannot add while renaming or looking</translation>
    </message>
    <message>
        <source>使い方: velmora [--help] [--version] [パス...]
       velmora --background [フォルダー...]
       velmora --watched-folders
指定したファイルとフォルダーを一覧に加えたウィンドウを開きます。ウィンドウが既に開いていれば、そのウィンドウに加えます。
--background はウィンドウを開かずに、監視するフォルダー (指定したフォルダーも加えます) に入ってくる名前を NFC に保ちます。ログインしている間 1 つだけ動きます。
--watched-folders は監視するフォルダーの設定を開きます。
コマンドラインで使うには velmora-cli を参照してください。</source>
        <translation>Usage: velmora [--help] [--version] [PATH...]
       velmora --background [FOLDER...]
       velmora --watched-folders
Opens the window with the files and folders given in its list. When the window is open already, they are added to it.
--background opens no window and keeps the names that arrive in the watched folders (the folders given are added to them) in NFC; one runs while you are logged in.
--watched-folders opens the watched folders' settings.
For the command line, see velmora-cli.</translation>
    </message>
    <message>
        <source>使い方: velmora-cli [オプション] パス...
       velmora-cli --undo[=ID] | --finish[=ID] | --list-runs
ファイルとフォルダーの名前を Unicode 正規化形式 C (NFC) にリネームします。

  -r, --recursive  フォルダーの中も調べます (名前が変わるものを深いものから、リンクはたどりません)
  -n, --dry-run    何をするかを表示するだけで、何も変更しません
      --json       1 件ごとに JSON のオブジェクトを 1 行ずつ標準出力に書きます
  -q, --quiet      失敗と、失敗があったときの要約だけを表示します (-qq で失敗だけ)
  -v, --verbose    中止したとき、処理していない項目も 1 件ずつ表示します
      --explain    リネームで変わる文字を、色の代わりに [か+゙→が] のように書き出します
      --files-from=FILE
                   FILE (- は標準入力) に 1 行ずつ書かれたパスも扱います
  -0, --null       --files-from のパスは NUL で区切られています (find -print0 の出力)
      --print0     リネームした項目の新しいパスだけを NUL 区切りで標準出力に書きます (ほかは標準エラー)
      --exclude=GLOB   名前がパターンに合うものを除きます (何度でも指定できます。合うフォルダーの中は調べません)
      --encoding=NAME|auto
                   UTF-8 ではない名前を NAME (cp932, euc-jp, cp949, gb18030, big5, cp1252) の名前として読みます。auto は確かなときだけ読みます
      --fix-mojibake   別のコード ページで表示された名前 (文字化け) を元に戻します
      --keep-cjk-compat
                   互換漢字 (神 U+FA19 など) を NFC の統合漢字に変えず、そのまま残します
      --on-conflict=skip|keep-both
                   同じ名前 (NFC) のものが既にあるとき、skip (既定) はリネームせずに報告し、keep-both は「名前 (2).拡張子」のように番号を付けて両方残します
      --zip        パスは ZIP ファイルです。中の項目の名前を直し (UTF-8、NFC、ビット 11)、検証してから元のファイルと置き換えます (--undo で元に戻せます)
      --extract[=DIR]
                   パスは ZIP ファイルです。正しい名前で DIR (なければ作ります) か、隣の新しいフォルダーに展開します (既にあるものには上書きしません。--undo で作ったものだけを削除できます)
      --drop-mac-metadata
                   --zip で、macOS の __MACOSX/ と ._ の項目を除きます
      --watch      フォルダーを -r と同じくリネームしてから監視を続け、分解形で現れた名前を、落ち着いたところでリネームします (Linux)
      --settle=SECONDS
                   --watch で、ファイルへの書き込みや閉じる操作のあと SECONDS 秒 (既定 2) 変化がなくなるまで待ちます
      --undo[=ID]  このユーザーが最後に行った実行 (ID があればその実行) を元に戻します (パスは不要)
      --finish[=ID]
                   途中で終わった実行を終わらせます (パスは不要)
      --list-runs  記録が残っている実行を、新しいものから ID とともに表示します
      --help       この説明を表示します
      --version    バージョンを表示します

終了ステータス: 0 すべてリネームした、変更不要、またはそのままにした (同じ名前のもの、UTF-8 ではない名前) / 1 失敗、拒否、未処理があった / 2 コマンドラインの誤り (何もしていません)</source>
        <translation>Usage: velmora-cli [OPTIONS] PATH...
       velmora-cli --undo[=ID] | --finish[=ID] | --list-runs
Renames files and folders to Unicode Normalization Form C (NFC).

  -r, --recursive  walk folders: everything inside whose name changes, deepest first, links not followed
  -n, --dry-run    say what would be done; change nothing
      --json       one JSON object per entry, one line each, on standard output
  -q, --quiet      print only failures, and the summary after one (-qq: only failures)
  -v, --verbose    after a stop, name every entry not reached too
      --explain    spell out the characters a rename changes, as [か+゙→が], instead of colour
      --files-from=FILE
                   take the paths in FILE too (- for standard input), one a line
  -0, --null       the paths of --files-from end with NUL bytes (as find -print0 writes them)
      --print0     write only the new paths of the entries renamed to standard output, each ended by a NUL byte (the rest to standard error)
      --exclude=GLOB   leave out names matching the pattern (repeatable; a folder left out is not walked)
      --encoding=NAME|auto
                   read names that are not UTF-8 as NAME (cp932, euc-jp, cp949, gb18030, big5, cp1252); auto reads them only when sure
      --fix-mojibake   repair names shown in the wrong code page (mojibake)
      --keep-cjk-compat
                   keep CJK compatibility ideographs (such as U+FA19) as written instead of their NFC unified twins
      --on-conflict=skip|keep-both
                   when the NFC name is taken: skip (the default) reports it without renaming; keep-both keeps both, numbering the entry like &quot;name (2).ext&quot;
      --zip        the paths are zip archives: the names of their entries are repaired (UTF-8, NFC, bit 11), and the archive, once its repair is verified, is replaced by it (--undo takes it back)
      --extract[=DIR]
                   the paths are zip archives: extract each with its entries' right names into DIR (made when missing) or a new folder beside it (nothing is written over what is there; --undo removes only what it made)
      --drop-mac-metadata
                   with --zip, leaves out the __MACOSX/ and ._ entries macOS adds
      --watch      rename the folders as -r does, then keep watching them: each name that appears decomposed is renamed once it has settled (Linux)
      --settle=SECONDS
                   with --watch, wait until a file has been quiet SECONDS seconds (default 2) after it was last written or closed
      --undo[=ID]  undo the last run of this user, or the run ID (no path)
      --finish[=ID]
                   finish a run that was cut off (no path)
      --list-runs  list the runs whose journals are kept, newest first, with their IDs
      --help       show this help
      --version    show the version

Exit status: 0 everything renamed, nothing to do, or left alone (twins, names not UTF-8) / 1 a failure, refusal or entry not reached / 2 the command line was wrong (nothing was done)</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>パスが指定されていません</source>
        <translation>No path given</translation>
    </message>
    <message>
        <source>使い方は velmora-cli --help で確認できます</source>
        <translation>See velmora-cli --help for usage</translation>
    </message>
    <message>
        <source>確認: %1 件をリネームできます、%2 件は失敗します、%3 件は変更不要</source>
        <translation>Dry run: %1 would be renamed, %2 would fail, %3 unchanged</translation>
    </message>
    <message>
        <source>中止したため処理していません</source>
        <translation>Not reached: the run was stopped</translation>
    </message>
    <message>
        <source>%1 / %2 件  %3 件/秒  残り %4</source>
        <translation>%1 / %2  %3/s  %4 left</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の別のファイルが既にあります: %1</source>
        <translation>Another file already has this name (NFC): %1</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の別のフォルダーが既にあります: %1</source>
        <translation>Another folder already has this name (NFC): %1</translation>
    </message>
    <message>
        <source>番号を付けた空いている名前が見つかりません</source>
        <translation>No free numbered name was found</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のものが既にあるため、番号を付けた %1 にしました</source>
        <translation>The name (NFC) was taken: kept both as the numbered %1</translation>
    </message>
    <message>
        <source>一時的な名前 %1 から新しい名前にできませんでした</source>
        <translation>Could not move from the temporary name %1 to the new name</translation>
    </message>
    <message>
        <source>中止: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</source>
        <translation>Stopped: %1 renamed, %2 failed, %3 unchanged, %4 not reached</translation>
    </message>
    <message>
        <source>変更する名前 %1 件、衝突 %2 件、変換できない名前 %3 件、変更不要 %4 件</source>
        <translation>To rename %1, conflicts %2, cannot convert %3, unchanged %4</translation>
    </message>
    <message>
        <source>リネームしました: %1</source>
        <translation>Renamed: %1</translation>
    </message>
    <message>
        <source>失敗しました: %1</source>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>名前は既に NFC です。変更は不要です</source>
        <translation>The name is NFC already; nothing to change</translation>
    </message>
    <message>
        <source>衝突: 同じ名前 (NFC) のものが既にあります: %1</source>
        <translation>Conflict: something already has this name (NFC): %1</translation>
    </message>
    <message>
        <source>ファイル、%1 バイト、更新 %2</source>
        <translation>file, %1 bytes, modified %2</translation>
    </message>
    <message>
        <source>フォルダー、更新 %1</source>
        <translation>folder, modified %1</translation>
    </message>
    <message>
        <source>既にある名前 (NFC): %1</source>
        <translation>The name already there (NFC): %1</translation>
    </message>
    <message>
        <source>この名前 (NFD、分解された形): %1</source>
        <translation>This name (NFD, decomposed): %1</translation>
    </message>
    <message>
        <source>内容は同じです</source>
        <translation>same contents</translation>
    </message>
    <message>
        <source>内容は異なります</source>
        <translation>different contents</translation>
    </message>
    <message>
        <source>オプション %1 の値が正しくありません: %2</source>
        <translation>Invalid value for option %1: %2</translation>
    </message>
    <message>
        <source>済</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>（右クリックの「両方残す」で、番号を付けた名前にして両方残せます）</source>
        <translation>(right-click &quot;Keep both&quot; to keep both under a numbered name)</translation>
    </message>
    <message>
        <source>（右クリックの「文字コード」で、UTF-8 ではない名前を変換できます）</source>
        <translation>(right-click &quot;Encoding&quot; to convert names that are not UTF-8)</translation>
    </message>
    <message>
        <source>%1 の名前として読みました</source>
        <translation>Read as a %1 name</translation>
    </message>
    <message>
        <source>文字化けを直しました: %2 の名前が %1 として表示されていました</source>
        <translation>Mojibake repaired: a %2 name shown as %1</translation>
    </message>
    <message>
        <source>文字コードを決められないため変換しません。候補: %1</source>
        <translation>Not converted: the encoding is not certain. Candidates: %1</translation>
    </message>
    <message>
        <source>どの文字コードでも読めないため変換しません</source>
        <translation>Not converted: no encoding reads it</translation>
    </message>
    <message>
        <source>%1 [%2]</source>
        <translation>%1 [%2]</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を書けないため、ここで中止しました</source>
        <translation>Stopped here: the journal (the record for undo) cannot be written</translation>
    </message>
    <message>
        <source>実行記録のフォルダーを作れないため、この実行は元に戻せません</source>
        <translation>The journal folder cannot be made: this run cannot be undone</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を %1 に書けないため、何もリネームしていません: %2</source>
        <translation>The journal (the record for undo) cannot be written in %1, so nothing was renamed: %2</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を %1 に書けないため、書けるようになるまで見つけた名前をリネームせずに待ちます: %2</source>
        <translation>The journal (the record for undo) cannot be written in %1: the names found wait, not renamed, until it can be: %2</translation>
    </message>
    <message>
        <source>Velmora の実行記録のフォルダー (%1) があるため、そのままにしました</source>
        <translation>Velmora&apos;s journal folder (%1) is here: left as it is</translation>
    </message>
    <message>
        <source>作ると、この実行が扱うフォルダー %1 の中にできてしまいます</source>
        <translation>it would be made inside %1, which this run works on</translation>
    </message>
    <message>
        <source>元に戻しました: %1 件、%2 件は戻せませんでした</source>
        <translation>Undone: %1, %2 could not go back</translation>
    </message>
    <message>
        <source>終わらせました: %1 件、%2 件は失敗しました</source>
        <translation>Finished: %1, %2 failed</translation>
    </message>
    <message>
        <source>前回の実行 (%1 開始) が途中で終わっています: %2 件のうち %3 件をリネーム済みです</source>
        <translation>The last run (started %1) ended half way: %3 of %2 renamed</translation>
    </message>
    <message>
        <source>元に戻すには velmora-cli --undo、終わらせるには velmora-cli --finish を実行してください</source>
        <translation>Run velmora-cli --undo to undo it, or velmora-cli --finish to finish it</translation>
    </message>
    <message>
        <source>この実行の記録は、まだ続いている実行が使っています</source>
        <translation>The journal of this run is in use: the run is still going</translation>
    </message>
    <message>
        <source>%1 に %2 で始まった実行はまだ続いています</source>
        <translation>The run started %1 by %2 is still going</translation>
    </message>
    <message>
        <source>実行がリネームしたものと同じか確かめられないため、そのままにします</source>
        <translation>It cannot be confirmed as what the run renamed: left as it is</translation>
    </message>
    <message>
        <source>実行が新しい名前を確保するために作った空のファイルかフォルダーかもしれませんが、確かめられないため、そのままにします</source>
        <translation>It may be the empty file or folder the run made to claim the new name, but that cannot be confirmed: left as it is</translation>
    </message>
    <message>
        <source>--undo、--finish、--list-runs には、パスも -n も指定できません</source>
        <translation>--undo, --finish and --list-runs take no path and no -n</translation>
    </message>
    <message>
        <source>元に戻せる実行の記録がありません</source>
        <translation>There is no run to undo</translation>
    </message>
    <message>
        <source>途中で止まった実行の記録がありません</source>
        <translation>There is no cut-off run to finish</translation>
    </message>
    <message>
        <source>終わらせるとリネームを続け、元に戻すとリネームした名前を元に戻します。どちらにしますか?</source>
        <translation>Finish goes on renaming; Undo puts the renamed names back. Which one?</translation>
    </message>
    <message>
        <source>中止: %1 件リネーム、%2 件失敗、%3 件は未処理 — 続けるには同じコマンドをもう一度実行してください</source>
        <translation>Stopped: %1 renamed, %2 failed, %3 not reached — run the same command again to go on</translation>
    </message>
    <message>
        <source>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件 (--on-conflict=keep-both で両方残せます)、UTF-8 ではない名前 %3 件 (--encoding で読めます)</source>
        <translation>%1 left alone: %2 whose NFC name is taken (--on-conflict=keep-both keeps both), %3 names not UTF-8 (--encoding reads them)</translation>
    </message>
    <message>
        <source>古い実行の記録は削除されています (終わった実行の記録は新しいものから %1 件まで残します)</source>
        <translation>Older runs were removed: the journals keep the newest %1 finished runs</translation>
    </message>
    <message>
        <source>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件、UTF-8 ではない名前 %3 件</source>
        <translation>%1 left as they are: %2 whose NFC name is taken, %3 names not UTF-8</translation>
    </message>
    <message>
        <source>ログのエラー %1 件: クリックか %2 で最初のエラーへ</source>
        <translation>%1 errors in the log: click or press %2 to go to the first</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>All</translation>
    </message>
    <message>
        <source>未処理のみ</source>
        <translation>Pending only</translation>
    </message>
    <message>
        <source>同名あり !</source>
        <translation>Twins !</translation>
    </message>
    <message>
        <source>UTF-8 以外 ?</source>
        <translation>Not UTF-8 ?</translation>
    </message>
    <message>
        <source>互換漢字 漢</source>
        <translation>Compatibility ideographs</translation>
    </message>
    <message>
        <source>互換漢字はそのまま</source>
        <translation>Keep compatibility ideographs</translation>
    </message>
    <message>
        <source>文字化けの修復</source>
        <translation>Repair garbled names</translation>
    </message>
    <message>
        <source>文字コード 自動</source>
        <translation>Encoding detected</translation>
    </message>
    <message>
        <source>文字コード %1</source>
        <translation>Encoding %1</translation>
    </message>
    <message>
        <source>両方残す</source>
        <translation>Keep both</translation>
    </message>
    <message>
        <source>記憶している設定: %1</source>
        <translation>Remembered: %1</translation>
    </message>
    <message>
        <source>「%1」の名前は変更不要です。サブフォルダーがオフなので中は調べていません。中の名前も揃えるには「サブフォルダー」をオンにしてください</source>
        <translation>The name "%1" needs no change. Subfolders is off, so what is inside was not looked at: turn Subfolders on to put the names inside in NFC too</translation>
    </message>
    <message>
        <source>名前は既に NFC です。サブフォルダーがオフなので、このフォルダーの中は調べていません (中の名前も揃えるには「サブフォルダー」をオンにします)</source>
        <translation>The name is already NFC. Subfolders is off, so what is inside this folder was not looked at (turn Subfolders on to put the names inside in NFC too)</translation>
    </message>
    <message>
        <source>ID	開始	プログラム	リネーム	失敗	そのまま	状態	指定したパス</source>
        <translation>ID	Started	By	Renamed	Failed	Left alone	State	Paths given</translation>
    </message>
    <message>
        <source>(ほか %1 件)</source>
        <translation>(and %1 more)</translation>
    </message>
    <message>
        <source>失敗 ×</source>
        <translation>Failed ×</translation>
    </message>
    <message>
        <source>リネーム済み</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <source>%1 — %2 件</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>漢</source>
        <translation>漢</translation>
    </message>
    <message>
        <source>互換漢字を統合漢字に変えます。人名や地名の字形が変わることがあります (書かれたまま残すには「互換漢字はそのまま」)</source>
        <translation>Turns CJK compatibility ideographs into their unified twins, which can change how a person&apos;s or a place&apos;s name is drawn (to keep them as written, turn on &apos;Keep compatibility ideographs&apos;)</translation>
    </message>
    <message>
        <source>このファイルのあるボリュームには使えるごみ箱がありません</source>
        <translation>There is no trash this file&apos;s volume can use</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のファイルと内容が異なるため、ごみ箱へ移しませんでした</source>
        <translation>Not moved to the trash: its contents differ from those of the file with its NFC name</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のファイルと比べられないため、ごみ箱へ移しませんでした</source>
        <translation>Not moved to the trash: it could not be compared with the file with its NFC name</translation>
    </message>
    <message>
        <source>実行記録を書けないため、ごみ箱へ移しませんでした (元に戻せなくなるため)</source>
        <translation>Not moved to the trash: the run&apos;s journal cannot be written, and without it the move could not be undone</translation>
    </message>
    <message>
        <source>中止したため、ごみ箱へ移していません</source>
        <translation>Not moved to the trash: stopped</translation>
    </message>
    <message>
        <source>同じ内容の %1 が名前を持つため、分解形 (NFD) の名前のこちらをごみ箱へ移しました</source>
        <translation>Moved to the trash: %1 holds the same bytes under the NFC name, so this decomposed (NFD) copy went</translation>
    </message>
    <message>
        <source>ごみ箱へ %1 件移しました。%2 件は移しませんでした</source>
        <translation>%1 moved to the trash, %2 not moved</translation>
    </message>
    <message>
        <source>捨</source>
        <translation>T</translation>
    </message>
    <message>
        <source>ごみ箱へ移しました: %1 (元に戻すで戻せます)</source>
        <translation>Moved to the trash: %1 (Undo brings it back)</translation>
    </message>
    <message>
        <source>内容を比べています…</source>
        <translation>Comparing the contents…</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>%1、%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>変更の知らせが多すぎて一部が失われたため、監視しているフォルダーをもう一度調べます</source>
        <translation>Too many changes at once and some were not told: the watched folders are looked at again</translation>
    </message>
    <message>
        <source>監視できるフォルダーの数の上限 (fs.inotify.max_user_watches = %1) に達しました。ここから下は数分ごとに調べ直します。上限を上げるには: sudo sysctl fs.inotify.max_user_watches=524288</source>
        <translation>The limit of watched folders (fs.inotify.max_user_watches = %1) is reached: what is below here is looked at again every few minutes. To raise it: sudo sysctl fs.inotify.max_user_watches=524288</translation>
    </message>
    <message>
        <source>監視するフォルダー自身の名前が NFC ではありません。監視は監視するフォルダー自身の名前を変えません。手で「%1」に変えるか、それを含むフォルダーに velmora-cli -r を実行してください</source>
        <translation>The watched folder's own name is not NFC. A watch never renames the folders it watches: rename it to &quot;%1&quot; by hand, or run velmora-cli -r on the folder that holds it</translation>
    </message>
    <message>
        <source>監視していたフォルダーがなくなりました。戻るのを待ちます</source>
        <translation>The watched folder is gone: waiting for it to come back</translation>
    </message>
    <message>
        <source>監視していたフォルダーが戻りました。もう一度監視します</source>
        <translation>The watched folder is back: watching it again</translation>
    </message>
    <message>
        <source>このフォルダーは監視できません (%1)。ここから下は数分ごとに調べ直します</source>
        <translation>This folder cannot be watched (%1): what is below here is looked at again every few minutes</translation>
    </message>
    <message>
        <source>%1 (元に戻しました)</source>
        <translation>%1 (undone)</translation>
    </message>
    <message>
        <source>元に戻された名前なので、もう一度変わるまでこのままにします</source>
        <translation>An undo put this name back: it is left as it is until it changes again</translation>
    </message>
    <message>
        <source>監視していたフォルダーがなくなりました</source>
        <translation>The watched folder is gone</translation>
    </message>
    <message>
        <source>別のプログラムが名前を元に戻しているため、これ以上は変えません (10 分間に 3 回)</source>
        <translation>Another program renames this back: it is left as it is (3 times in 10 minutes)</translation>
    </message>
    <message>
        <source>このシステムではフォルダーを監視できません</source>
        <translation>Folders cannot be watched on this system</translation>
    </message>
    <message>
        <source>%1 件の名前を NFC にしました</source>
        <translation>Renamed %1 names to NFC</translation>
    </message>
    <message>
        <source>%1 件の名前を NFC にしました。%2 件は変えられませんでした</source>
        <translation>Renamed %1 names to NFC; %2 could not be renamed</translation>
    </message>
    <message>
        <source>通知領域がないため、アイコンを出さずに監視を続けます</source>
        <translation>The desktop has no notification area: watching goes on without an icon</translation>
    </message>
    <message>
        <source>通知を出せないため、監視の結果はこの記録にだけ残します</source>
        <translation>No notification can be shown: what the watch does is told only in this log</translation>
    </message>
    <message>
        <source>監視が終わりました (終了コード %1)。5 秒後にもう一度始めます</source>
        <translation>The watch ended (exit status %1); it starts again in 5 seconds</translation>
    </message>
    <message>
        <source>監視を何度始めてもすぐに終わるため、止めました</source>
        <translation>The watch ended each time it was started, so it has been stopped</translation>
    </message>
    <message>
        <source>監視のためのプログラムが見つかりません: %1</source>
        <translation>The program that watches was not found: %1</translation>
    </message>
    <message>
        <source>監視を始めました。届いた名前は落ち着きしだい NFC にします</source>
        <translation>Watching: names that arrive are put in NFC once they settle</translation>
    </message>
    <message>
        <source>フォルダーはごみ箱へ移しません。そのままにしました</source>
        <translation>Left as it is: folders are never moved to the trash</translation>
    </message>
    <message>
        <source>名前 (NFC) を残すはずのファイルがなくなったため、ごみ箱へ移しませんでした</source>
        <translation>Not moved to the trash: the file that was to keep the NFC name is gone</translation>
    </message>
    <message>
        <source>名前 (NFC) のファイルが比べた後に別のものに替わったため、ごみ箱へ移しませんでした</source>
        <translation>Not moved to the trash: the file with its NFC name was replaced after they were compared</translation>
    </message>
    <message>
        <source>比べた後に内容が変わったため、ごみ箱へ移しませんでした</source>
        <translation>Not moved to the trash: the contents changed after they were compared</translation>
    </message>
    <message>
        <source>ZIP ファイルではありません (終端レコードが見つかりません)</source>
        <translation>Not a zip archive: it has no end of central directory record</translation>
    </message>
    <message>
        <source>分割された ZIP ファイルは扱えません</source>
        <translation>Split (multi-part) zip archives are not handled</translation>
    </message>
    <message>
        <source>中央ディレクトリが暗号化された ZIP ファイルは扱えません</source>
        <translation>Zip archives whose central directory is encrypted are not handled</translation>
    </message>
    <message>
        <source>ZIP ファイルの中央ディレクトリが壊れています</source>
        <translation>The central directory of the zip archive is damaged</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 が壊れています</source>
        <translation>The entry %1 of the zip archive is damaged</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 と %2 が重なっています</source>
        <translation>The entries %1 and %2 of the zip archive overlap</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 のローカル ヘッダーが中央ディレクトリと一致しません</source>
        <translation>The local header of the entry %1 disagrees with the central directory</translation>
    </message>
    <message>
        <source>ZIP ファイルを読めませんでした: %1</source>
        <translation>The zip archive could not be read: %1</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 の CRC-32 が一致しません</source>
        <translation>The CRC-32 of the entry %1 does not match</translation>
    </message>
    <message>
        <source>%1 は圧縮方式 %2 のため展開できません</source>
        <translation>%1 is compressed with method %2, which is not extracted</translation>
    </message>
    <message>
        <source>%1 は暗号化されているため展開できません</source>
        <translation>%1 is encrypted and is not extracted</translation>
    </message>
    <message>
        <source>--files-from の一覧を読めません: %1 (%2)</source>
        <translation>Cannot read the list given to --files-from: %1 (%2)</translation>
    </message>
    <message>
        <source>--files-from の一覧 %1 に %2 バイトより長いパスがあります。何もしていません</source>
        <translation>The list %1 given to --files-from holds a path longer than %2 bytes; nothing was done</translation>
    </message>
    <message>
        <source>--files-from の一覧 %1 が大きすぎます (%2 MB まで)。何もしていません</source>
        <translation>The list %1 given to --files-from is too large (at most %2 MB); nothing was done</translation>
    </message>
    <message>
        <source>一覧を読んでいる間に中止しました。名前は何も変えていません</source>
        <translation>Stopped while the list was being read; no name was changed</translation>
    </message>
    <message>
        <source>%1 はこのユーザーだけのフォルダーではないため使いません (ほかのユーザーが作ったか、誰でも入れます)</source>
        <translation>Not using %1: it is not a folder of this user's alone (another user made it, or anyone may enter it)</translation>
    </message>
    <message>
        <source>修正した ZIP ファイルを書き出せませんでした</source>
        <translation>The repaired zip archive could not be written</translation>
    </message>
    <message>
        <source>修正すると zip64 の記録が必要になりますが、元の ZIP ファイルにはないため修正しません</source>
        <translation>The repair would need zip64 records the original archive does not have</translation>
    </message>
    <message>
        <source>書き出した ZIP ファイルを確かめられませんでした: %1</source>
        <translation>The repaired zip archive did not pass its check: %1</translation>
    </message>
    <message>
        <source>書き出した ZIP ファイルの項目 %1 が元と一致しません</source>
        <translation>The entry %1 of the repaired zip archive differs from the original</translation>
    </message>
    <message>
        <source>%1 は修正しませんでした (元のファイルはそのままです): %2</source>
        <translation>%1 was not repaired (the original is untouched): %2</translation>
    </message>
    <message>
        <source>%1: %2 件の名前を直しました</source>
        <translation>%1: %2 names repaired</translation>
    </message>
    <message>
        <source>%1: %2 件の名前を直せます (何も変更していません)</source>
        <translation>%1: %2 names would be repaired (nothing was changed)</translation>
    </message>
    <message>
        <source>%1: 直す名前はありません</source>
        <translation>%1: no name to repair</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の項目 %1 があるため、そのままにしました</source>
        <translation>Left as it is: the entry %1 has the same NFC name</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、そのままにしました (--encoding で指定できます)</source>
        <translation>Left as it is: the encoding of the name is not known (--encoding names it)</translation>
    </message>
    <message>
        <source>%1 件の macOS の付属ファイル (__MACOSX/、._) を除きました</source>
        <translation>%1 macOS extras (__MACOSX/, ._) left out</translation>
    </message>
    <message>
        <source>名前を %1 として読みました</source>
        <translation>Names read as %1</translation>
    </message>
    <message>
        <source>macOS の付属ファイルのため、除きました</source>
        <translation>a macOS extra: left out</translation>
    </message>
    <message>
        <source>名前が展開先フォルダーの外を指すため、展開しませんでした</source>
        <translation>its name leads out of the target folder: not extracted</translation>
    </message>
    <message>
        <source>アーカイブ内のリンクの下にあるため、展開しませんでした</source>
        <translation>it lies below a link of the archive: not extracted</translation>
    </message>
    <message>
        <source>展開先フォルダーの外を指すリンクのため、展開しませんでした</source>
        <translation>a link that points out of the target folder: not extracted</translation>
    </message>
    <message>
        <source>暗号化されているため、展開しませんでした</source>
        <translation>encrypted: not extracted</translation>
    </message>
    <message>
        <source>圧縮方式 %1 は読めないため、展開しませんでした</source>
        <translation>compression method %1 is not read: not extracted</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の項目 %1 があるため、展開しませんでした</source>
        <translation>entry %1 has the same name (NFC): not extracted</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、展開しませんでした (--encoding で指定できます)</source>
        <translation>the names' encoding could not be decided: not extracted (--encoding chooses one)</translation>
    </message>
    <message>
        <source>入れるフォルダー %1 を作れなかったため、展開しませんでした</source>
        <translation>its folder %1 could not be made: not extracted</translation>
    </message>
    <message>
        <source>%1 を %2 に展開しました (%3 件)</source>
        <translation>%1 extracted to %2 (%3 entries)</translation>
    </message>
    <message>
        <source>%1 を %2 に展開します (%3 件)</source>
        <translation>%1 would be extracted to %2 (%3 entries)</translation>
    </message>
    <message>
        <source>%1 を展開できませんでした: %2</source>
        <translation>%1 was not extracted: %2</translation>
    </message>
    <message>
        <source>%1 件は展開しませんでした</source>
        <translation>%1 entries not extracted</translation>
    </message>
    <message>
        <source>修復しているあいだに別のプログラムが書き換えたため、置き換えません</source>
        <translation>not replaced: another program wrote to it while it was being repaired</translation>
    </message>
    <message>
        <source>展開した後に変わったため、そのままにします</source>
        <translation>changed since it was extracted: left as it is</translation>
    </message>
    <message>
        <source>展開したもの以外が入っているため、フォルダーを残します</source>
        <translation>it holds what the extraction did not make: the folder stays</translation>
    </message>
    <message>
        <source>%1 を削除しました</source>
        <translation>%1 removed</translation>
    </message>
    <message>
        <source>中止したため、何も変えていません</source>
        <translation>stopped; nothing was changed</translation>
    </message>
    <message>
        <source>中止したため、残りの項目は展開していません</source>
        <translation>Stopped: the remaining entries were not extracted</translation>
    </message>
    <message>
        <source>ZIP の中の名前</source>
        <translation>Name in the ZIP</translation>
    </message>
    <message>
        <source>新しい名前</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>場所</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>ZIP ファイル %1 個: 直す名前 %2 件、同じ名前 (NFC) の項目 %3 件、文字コードを決められない名前 %4 件、除く付属ファイル %5 件</source>
        <translation>%1 ZIP files: %2 names to repair, %3 entries with the same name (NFC), %4 names in no known encoding, %5 macOS extras left out</translation>
    </message>
    <message>
        <source>%1 の名前は %2 として読みました</source>
        <translation>Names of %1 read as %2</translation>
    </message>
    <message>
        <source>除</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>%1 に直します</source>
        <translation>Repaired to %1</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、そのままにします (「文字コード」で指定できます)</source>
        <translation>The name's encoding cannot be told, so it is left as it is (choose one under "Encoding")</translation>
    </message>
    <message>
        <source>macOS の付属ファイルのため、修正した ZIP ファイルには入れません</source>
        <translation>A macOS extra: left out of the repaired ZIP file</translation>
    </message>
    <message>
        <source>%1 は ZIP ファイルとして読めませんでした: %2</source>
        <translation>%1 could not be read as a ZIP file: %2</translation>
    </message>
    <message>
        <source>%1 を修正する前の ZIP ファイルに戻しました</source>
        <translation>%1 is the ZIP file it was before the repair again</translation>
    </message>
    <message>
        <source>ZIP ファイルの中の名前</source>
        <translation>Names inside ZIP files</translation>
    </message>
    <message>
        <source>ZIP ファイルの中の名前…</source>
        <translation>Names inside ZIP files…</translation>
    </message>
    <message>
        <source>ZIP ファイルを開く…</source>
        <translation>Open ZIP files…</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>macOS の付属ファイル (__MACOSX/、._) を除く</source>
        <translation>Leave out macOS extras (__MACOSX/, ._)</translation>
    </message>
    <message>
        <source>ZIP ファイル (*.zip)</source>
        <translation>ZIP files (*.zip)</translation>
    </message>
    <message>
        <source>文字コード:</source>
        <translation>Encoding:</translation>
    </message>
    <message>
        <source>名前を直して展開</source>
        <translation>Extract with the right names</translation>
    </message>
    <message>
        <source>実行の履歴</source>
        <translation>Run history</translation>
    </message>
    <message>
        <source>実行の履歴…</source>
        <translation>Run history…</translation>
    </message>
    <message>
        <source>選んだ実行を元に戻す</source>
        <translation>Undo the chosen run</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>When</translation>
    </message>
    <message>
        <source>実行元</source>
        <translation>By</translation>
    </message>
    <message>
        <source>実行したフォルダー</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>件数</source>
        <translation>Entries</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>ウィンドウ</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>コマンドライン</source>
        <translation>Command line</translation>
    </message>
    <message>
        <source>監視</source>
        <translation>Watch</translation>
    </message>
    <message>
        <source>%1 件リネーム、%2 件失敗 (全 %3 件)</source>
        <translation>%1 renamed, %2 failed (of %3)</translation>
    </message>
    <message>
        <source>%1 ほか %2 か所</source>
        <translation>%1 and %2 more</translation>
    </message>
    <message>
        <source>実行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>途中で切れました</source>
        <translation>Cut off</translation>
    </message>
    <message>
        <source>中止しました</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>完了</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>元に戻しました</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>監視中</source>
        <translation>Watching</translation>
    </message>
    <message>
        <source>一時停止中</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>停止中</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>失敗: %1</source>
        <translation>Failed: %1</translation>
    </message>
</context>
<context>
    <name>velmora::BackgroundCompanion</name>
    <message>
        <source>Velmora を開く</source>
        <translation>Open Velmora</translation>
    </message>
    <message>
        <source>監視するフォルダー</source>
        <translation>Watched folders</translation>
    </message>
    <message>
        <source>監視するフォルダー…</source>
        <translation>Watched folders…</translation>
    </message>
    <message>
        <source>再開</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>velmora::TFormMain</name>
    <message>
        <source>終わらせる</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>後で</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>リネーム開始</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>ファイル選択</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>フォルダー選択</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>サブフォルダー</source>
        <translation>Subfolders</translation>
    </message>
    <message>
        <source>フォルダーを中身ごと追加します（名前が変わるものだけを一覧に載せます）</source>
        <translation>Adds folders with their contents (only names that change are listed)</translation>
    </message>
    <message>
        <source>未処理のみ</source>
        <translation>Pending only</translation>
    </message>
    <message>
        <source>まだリネームされていない項目だけを表示します</source>
        <translation>Shows only the entries not renamed yet</translation>
    </message>
    <message>
        <source>変更内容を表示</source>
        <translation>Show change</translation>
    </message>
    <message>
        <source>両方残す</source>
        <translation>Keep both</translation>
    </message>
    <message>
        <source>変換後の名前 (NFC) のファイルやフォルダーが既にあるとき、「名前 (2)」のように番号を付けて両方残します</source>
        <translation>When a file or folder already has the NFC name, keeps both, numbering the entry like &quot;name (2)&quot;</translation>
    </message>
    <message>
        <source>文字コード</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>変換しない</source>
        <translation>Don&apos;t convert</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>UTF-8 ではない名前を、どの文字コードの名前として読むかを選びます</source>
        <translation>Chooses the encoding names that are not UTF-8 are read in</translation>
    </message>
    <message>
        <source>実行記録のフォルダーを開く</source>
        <translation>Open the journal folder</translation>
    </message>
    <message>
        <source>文字化けを直す</source>
        <translation>Fix mojibake</translation>
    </message>
    <message>
        <source>別のコード ページで表示された名前 (zip ファイルでよく起こります) を元の名前に戻す案を一覧に示します</source>
        <translation>Proposes the original name for names shown in the wrong code page (common with zip files)</translation>
    </message>
    <message>
        <source>ファイル一覧クリア</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>互換漢字はそのまま</source>
        <translation>Keep compatibility ideographs</translation>
    </message>
    <message>
        <source>互換漢字 (神 U+FA19 など) を統合漢字に変えず、書かれたまま残します。名前のほかの部分は NFC にします</source>
        <translation>Keeps CJK compatibility ideographs (such as 神 U+FA19) as written instead of turning them into their unified twins; the rest of the name becomes NFC</translation>
    </message>
    <message>
        <source>同じ内容の双子をごみ箱へ</source>
        <translation>Move identical twins to the trash</translation>
    </message>
    <message>
        <source>名前 (NFC) の同じファイルと内容がまったく同じなら、分解形 (NFD) の名前のほうをごみ箱へ移します。元に戻すで戻せます</source>
        <translation>If a file holds exactly the same bytes as the file with its NFC name, moves the decomposed (NFD) copy to the trash. Undo brings it back</translation>
    </message>
    <message>
        <source>監視するフォルダー…</source>
        <translation>Watched folders…</translation>
    </message>
    <message>
        <source>ログインしている間、選んだフォルダーに入ってくる名前も NFC に保ちます</source>
        <translation>While you are logged in, keeps the names that arrive in the folders you choose in NFC too</translation>
    </message>
</context>
<context>
    <name>velmora::TFormWatch</name>
    <message>
        <source>監視するフォルダー</source>
        <translation>Watched folders</translation>
    </message>
    <message>
        <source>ここにあるフォルダーは、ログインしている間、新しく入ってきた名前も NFC に保たれます</source>
        <translation>While you are logged in, names that arrive in these folders are kept in NFC too</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>追加…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>選択中のフォルダーを追加</source>
        <translation>Add the selected folders</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>ログイン時に開始</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>最近の変更</source>
        <translation>Recent changes</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>When</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>選んだ監視の実行で変えた名前を、すべて元に戻します</source>
        <translation>Takes back every name the chosen watch run changed</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>監視するフォルダーを選択</source>
        <translation>Choose a folder to watch</translation>
    </message>
</context>
</TS>
