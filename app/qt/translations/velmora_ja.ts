<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="ja">
<context>
    <name>ErrorBox</name>
    <message>
        <source>エラー</source>
        <translation>エラー</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 ファイル</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>指定されたパスが長すぎます</source>
        <translation>指定されたパスが長すぎます</translation>
    </message>
    <message>
        <source>ファイル名に無効な文字が含まれています</source>
        <translation>ファイル名に無効な文字が含まれています</translation>
    </message>
    <message>
        <source>パスに無効な文字が含まれています</source>
        <translation>パスに無効な文字が含まれています</translation>
    </message>
    <message>
        <source>パスの形式がサポートされていません</source>
        <translation>パスの形式がサポートされていません</translation>
    </message>
    <message>
        <source>指定されたパスが見つかりません</source>
        <translation>指定されたパスが見つかりません</translation>
    </message>
    <message>
        <source>指定されたファイルが見つかりません</source>
        <translation>指定されたファイルが見つかりません</translation>
    </message>
    <message>
        <source>指定されたファイルは既に存在します</source>
        <translation>指定されたファイルは既に存在します</translation>
    </message>
    <message>
        <source>指定されたディレクトリは既に存在します</source>
        <translation>指定されたディレクトリは既に存在します</translation>
    </message>
    <message>
        <source>ソースとターゲットのパスには同じルート ドライブが含まれている必要があります</source>
        <translation>ソースとターゲットのパスには同じルート ドライブが含まれている必要があります</translation>
    </message>
    <message>
        <source>ソース ディレクトリがターゲット ディレクトリと同じです</source>
        <translation>ソース ディレクトリがターゲット ディレクトリと同じです</translation>
    </message>
    <message>
        <source>ドライブが見つかりません</source>
        <translation>ドライブが見つかりません</translation>
    </message>
    <message>
        <source>引数が範囲外です</source>
        <translation>引数が範囲外です</translation>
    </message>
    <message>
        <source>名前が UTF-8 ではないため変換できません</source>
        <translation>名前が UTF-8 ではないため変換できません</translation>
    </message>
    <message>
        <source>一覧に追加した後で別のファイルやフォルダーに置き換えられたため、リネームしません</source>
        <translation>一覧に追加した後で別のファイルやフォルダーに置き換えられたため、リネームしません</translation>
    </message>
    <message>
        <source>フォルダーがリンクに置き換えられたため、中を調べません</source>
        <translation>フォルダーがリンクに置き換えられたため、中を調べません</translation>
    </message>
    <message>
        <source>同じように表示される名前が複数あるため、ファイルを特定できません: %1</source>
        <translation>同じように表示される名前が複数あるため、ファイルを特定できません: %1</translation>
    </message>
    <message>
        <source>ほかのコンピューター上のファイルは扱えません</source>
        <translation>ほかのコンピューター上のファイルは扱えません</translation>
    </message>
    <message>
        <source>ローカルのファイルではありません</source>
        <translation>ローカルのファイルではありません</translation>
    </message>
    <message>
        <source>エラー コード %1</source>
        <translation>エラー コード %1</translation>
    </message>
    <message>
        <source>一時的なリンク %1 を作れませんでした</source>
        <translation>一時的なリンク %1 を作れませんでした</translation>
    </message>
    <message>
        <source>一時的な名前 %1 を削除できませんでした</source>
        <translation>一時的な名前 %1 を削除できませんでした</translation>
    </message>
    <message>
        <source>一時的なファイル %1 を作れませんでした</source>
        <translation>一時的なファイル %1 を作れませんでした</translation>
    </message>
    <message>
        <source>ファイルを一時的な名前 %1 に移せませんでした</source>
        <translation>ファイルを一時的な名前 %1 に移せませんでした</translation>
    </message>
    <message>
        <source>新しい名前のリンクを作れませんでした</source>
        <translation>新しい名前のリンクを作れませんでした</translation>
    </message>
    <message>
        <source>新しい名前 %1 を確保できませんでした</source>
        <translation>新しい名前 %1 を確保できませんでした</translation>
    </message>
    <message>
        <source>新しい名前のフォルダー %1 を確保できませんでした</source>
        <translation>新しい名前のフォルダー %1 を確保できませんでした</translation>
    </message>
    <message>
        <source>%1 が残っています</source>
        <translation>%1 が残っています</translation>
    </message>
    <message>
        <source>ファイルは %1 にあります</source>
        <translation>ファイルは %1 にあります</translation>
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
        <translation>%1。%2</translation>
    </message>
    <message>
        <source>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要</source>
        <translation>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要</translation>
    </message>
    <message>
        <source>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</source>
        <translation>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</translation>
    </message>
    <message>
        <source>調査中: %1 件 (変更対象 %2 件)</source>
        <translation>調査中: %1 件 (変更対象 %2 件)</translation>
    </message>
    <message>
        <source>%1 件を調べ、%2 件が変更対象です</source>
        <translation>%1 件を調べ、%2 件が変更対象です</translation>
    </message>
    <message>
        <source>中止しました: %1 件を調べ、何も追加していません</source>
        <translation>中止しました: %1 件を調べ、何も追加していません</translation>
    </message>
    <message>
        <source>変換元ファイル名</source>
        <translation>変換元ファイル名</translation>
    </message>
    <message>
        <source>変換後ファイル名</source>
        <translation>変換後ファイル名</translation>
    </message>
    <message>
        <source>（UTF-8 ではない名前のため変換できません）</source>
        <translation>（UTF-8 ではない名前のため変換できません）</translation>
    </message>
    <message>
        <source>UTF-8 ではないバイトを含む名前です: %1</source>
        <translation>UTF-8 ではないバイトを含む名前です: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>リネーム中または調査中のため追加できません</source>
        <translation>リネーム中または調査中のため追加できません</translation>
    </message>
    <message>
        <source>使い方: velmora [--help] [--version] [パス...]
       velmora --background [フォルダー...]
       velmora --watched-folders
指定したファイルとフォルダーを一覧に加えたウィンドウを開きます。ウィンドウが既に開いていれば、そのウィンドウに加えます。
--background はウィンドウを開かずに、監視するフォルダー (指定したフォルダーも加えます) に入ってくる名前を NFC に保ちます。ログインしている間 1 つだけ動きます。
--watched-folders は監視するフォルダーの設定を開きます。
コマンドラインで使うには velmora-cli を参照してください。</source>
        <translation>使い方: velmora [--help] [--version] [パス...]
       velmora --background [フォルダー...]
       velmora --watched-folders
指定したファイルとフォルダーを一覧に加えたウィンドウを開きます。ウィンドウが既に開いていれば、そのウィンドウに加えます。
--background はウィンドウを開かずに、監視するフォルダー (指定したフォルダーも加えます) に入ってくる名前を NFC に保ちます。ログインしている間 1 つだけ動きます。
--watched-folders は監視するフォルダーの設定を開きます。
コマンドラインで使うには velmora-cli を参照してください。</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>不明なオプションです: %1</translation>
    </message>
    <message>
        <source>パスが指定されていません</source>
        <translation>パスが指定されていません</translation>
    </message>
    <message>
        <source>使い方は velmora-cli --help で確認できます</source>
        <translation>使い方は velmora-cli --help で確認できます</translation>
    </message>
    <message>
        <source>確認: %1 件をリネームできます、%2 件は失敗します、%3 件は変更不要</source>
        <translation>確認: %1 件をリネームできます、%2 件は失敗します、%3 件は変更不要</translation>
    </message>
    <message>
        <source>中止したため処理していません</source>
        <translation>中止したため処理していません</translation>
    </message>
    <message>
        <source>%1 / %2 件  %3 件/秒  残り %4</source>
        <translation>%1 / %2 件  %3 件/秒  残り %4</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の別のファイルが既にあります: %1</source>
        <translation>同じ名前 (NFC) の別のファイルが既にあります: %1</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の別のフォルダーが既にあります: %1</source>
        <translation>同じ名前 (NFC) の別のフォルダーが既にあります: %1</translation>
    </message>
    <message>
        <source>番号を付けた空いている名前が見つかりません</source>
        <translation>番号を付けた空いている名前が見つかりません</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のものが既にあるため、番号を付けた %1 にしました</source>
        <translation>同じ名前 (NFC) のものが既にあるため、番号を付けた %1 にしました</translation>
    </message>
    <message>
        <source>一時的な名前 %1 から新しい名前にできませんでした</source>
        <translation>一時的な名前 %1 から新しい名前にできませんでした</translation>
    </message>
    <message>
        <source>中止: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</source>
        <translation>中止: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</translation>
    </message>
    <message>
        <source>変更する名前 %1 件、衝突 %2 件、変換できない名前 %3 件、変更不要 %4 件</source>
        <translation>変更する名前 %1 件、衝突 %2 件、変換できない名前 %3 件、変更不要 %4 件</translation>
    </message>
    <message>
        <source>リネームしました: %1</source>
        <translation>リネームしました: %1</translation>
    </message>
    <message>
        <source>失敗しました: %1</source>
        <translation>失敗しました: %1</translation>
    </message>
    <message>
        <source>名前は既に NFC です。変更は不要です</source>
        <translation>名前は既に NFC です。変更は不要です</translation>
    </message>
    <message>
        <source>衝突: 同じ名前 (NFC) のものが既にあります: %1</source>
        <translation>衝突: 同じ名前 (NFC) のものが既にあります: %1</translation>
    </message>
    <message>
        <source>ファイル、%1 バイト、更新 %2</source>
        <translation>ファイル、%1 バイト、更新 %2</translation>
    </message>
    <message>
        <source>フォルダー、更新 %1</source>
        <translation>フォルダー、更新 %1</translation>
    </message>
    <message>
        <source>既にある名前 (NFC): %1</source>
        <translation>既にある名前 (NFC): %1</translation>
    </message>
    <message>
        <source>この名前 (NFD、分解された形): %1</source>
        <translation>この名前 (NFD、分解された形): %1</translation>
    </message>
    <message>
        <source>内容は同じです</source>
        <translation>内容は同じです</translation>
    </message>
    <message>
        <source>内容は異なります</source>
        <translation>内容は異なります</translation>
    </message>
    <message>
        <source>オプション %1 の値が正しくありません: %2</source>
        <translation>オプション %1 の値が正しくありません: %2</translation>
    </message>
    <message>
        <source>済</source>
        <translation>済</translation>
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
        <translation>（右クリックの「両方残す」で、番号を付けた名前にして両方残せます）</translation>
    </message>
    <message>
        <source>（右クリックの「文字コード」で、UTF-8 ではない名前を変換できます）</source>
        <translation>（右クリックの「文字コード」で、UTF-8 ではない名前を変換できます）</translation>
    </message>
    <message>
        <source>%1 の名前として読みました</source>
        <translation>%1 の名前として読みました</translation>
    </message>
    <message>
        <source>文字化けを直しました: %2 の名前が %1 として表示されていました</source>
        <translation>文字化けを直しました: %2 の名前が %1 として表示されていました</translation>
    </message>
    <message>
        <source>文字コードを決められないため変換しません。候補: %1</source>
        <translation>文字コードを決められないため変換しません。候補: %1</translation>
    </message>
    <message>
        <source>どの文字コードでも読めないため変換しません</source>
        <translation>どの文字コードでも読めないため変換しません</translation>
    </message>
    <message>
        <source>%1 [%2]</source>
        <translation>%1 [%2]</translation>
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
        <translation>使い方: velmora-cli [オプション] パス...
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

終了ステータス: 0 すべてリネームした、変更不要、またはそのままにした (同じ名前のもの、UTF-8 ではない名前) / 1 失敗、拒否、未処理があった / 2 コマンドラインの誤り (何もしていません)</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を書けないため、ここで中止しました</source>
        <translation>実行記録 (元に戻すための記録) を書けないため、ここで中止しました</translation>
    </message>
    <message>
        <source>実行記録のフォルダーを作れないため、この実行は元に戻せません</source>
        <translation>実行記録のフォルダーを作れないため、この実行は元に戻せません</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を %1 に書けないため、何もリネームしていません: %2</source>
        <translation>実行記録 (元に戻すための記録) を %1 に書けないため、何もリネームしていません: %2</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を %1 に書けないため、書けるようになるまで見つけた名前をリネームせずに待ちます: %2</source>
        <translation>実行記録 (元に戻すための記録) を %1 に書けないため、書けるようになるまで見つけた名前をリネームせずに待ちます: %2</translation>
    </message>
    <message>
        <source>Velmora の実行記録のフォルダー (%1) があるため、そのままにしました</source>
        <translation>Velmora の実行記録のフォルダー (%1) があるため、そのままにしました</translation>
    </message>
    <message>
        <source>作ると、この実行が扱うフォルダー %1 の中にできてしまいます</source>
        <translation>作ると、この実行が扱うフォルダー %1 の中にできてしまいます</translation>
    </message>
    <message>
        <source>元に戻しました: %1 件、%2 件は戻せませんでした</source>
        <translation>元に戻しました: %1 件、%2 件は戻せませんでした</translation>
    </message>
    <message>
        <source>終わらせました: %1 件、%2 件は失敗しました</source>
        <translation>終わらせました: %1 件、%2 件は失敗しました</translation>
    </message>
    <message>
        <source>前回の実行 (%1 開始) が途中で終わっています: %2 件のうち %3 件をリネーム済みです</source>
        <translation>前回の実行 (%1 開始) が途中で終わっています: %2 件のうち %3 件をリネーム済みです</translation>
    </message>
    <message>
        <source>元に戻すには velmora-cli --undo、終わらせるには velmora-cli --finish を実行してください</source>
        <translation>元に戻すには velmora-cli --undo、終わらせるには velmora-cli --finish を実行してください</translation>
    </message>
    <message>
        <source>この実行の記録は、まだ続いている実行が使っています</source>
        <translation>この実行の記録は、まだ続いている実行が使っています</translation>
    </message>
    <message>
        <source>%1 に %2 で始まった実行はまだ続いています</source>
        <translation>%1 に %2 で始まった実行はまだ続いています</translation>
    </message>
    <message>
        <source>実行がリネームしたものと同じか確かめられないため、そのままにします</source>
        <translation>実行がリネームしたものと同じか確かめられないため、そのままにします</translation>
    </message>
    <message>
        <source>実行が新しい名前を確保するために作った空のファイルかフォルダーかもしれませんが、確かめられないため、そのままにします</source>
        <translation>実行が新しい名前を確保するために作った空のファイルかフォルダーかもしれませんが、確かめられないため、そのままにします</translation>
    </message>
    <message>
        <source>--undo、--finish、--list-runs には、パスも -n も指定できません</source>
        <translation>--undo、--finish、--list-runs には、パスも -n も指定できません</translation>
    </message>
    <message>
        <source>元に戻せる実行の記録がありません</source>
        <translation>元に戻せる実行の記録がありません</translation>
    </message>
    <message>
        <source>途中で止まった実行の記録がありません</source>
        <translation>途中で止まった実行の記録がありません</translation>
    </message>
    <message>
        <source>終わらせるとリネームを続け、元に戻すとリネームした名前を元に戻します。どちらにしますか?</source>
        <translation>終わらせるとリネームを続け、元に戻すとリネームした名前を元に戻します。どちらにしますか?</translation>
    </message>
    <message>
        <source>中止: %1 件リネーム、%2 件失敗、%3 件は未処理 — 続けるには同じコマンドをもう一度実行してください</source>
        <translation>中止: %1 件リネーム、%2 件失敗、%3 件は未処理 — 続けるには同じコマンドをもう一度実行してください</translation>
    </message>
    <message>
        <source>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件 (--on-conflict=keep-both で両方残せます)、UTF-8 ではない名前 %3 件 (--encoding で読めます)</source>
        <translation>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件 (--on-conflict=keep-both で両方残せます)、UTF-8 ではない名前 %3 件 (--encoding で読めます)</translation>
    </message>
    <message>
        <source>古い実行の記録は削除されています (終わった実行の記録は新しいものから %1 件まで残します)</source>
        <translation>古い実行の記録は削除されています (終わった実行の記録は新しいものから %1 件まで残します)</translation>
    </message>
    <message>
        <source>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件、UTF-8 ではない名前 %3 件</source>
        <translation>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件、UTF-8 ではない名前 %3 件</translation>
    </message>
    <message>
        <source>ログのエラー %1 件: クリックか %2 で最初のエラーへ</source>
        <translation>ログのエラー %1 件: クリックか %2 で最初のエラーへ</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>未処理のみ</source>
        <translation>未処理のみ</translation>
    </message>
    <message>
        <source>同名あり !</source>
        <translation>同名あり !</translation>
    </message>
    <message>
        <source>UTF-8 以外 ?</source>
        <translation>UTF-8 以外 ?</translation>
    </message>
    <message>
        <source>互換漢字 漢</source>
        <translation>互換漢字 漢</translation>
    </message>
    <message>
        <source>互換漢字はそのまま</source>
        <translation>互換漢字はそのまま</translation>
    </message>
    <message>
        <source>文字化けの修復</source>
        <translation>文字化けの修復</translation>
    </message>
    <message>
        <source>文字コード 自動</source>
        <translation>文字コード 自動</translation>
    </message>
    <message>
        <source>文字コード %1</source>
        <translation>文字コード %1</translation>
    </message>
    <message>
        <source>両方残す</source>
        <translation>両方残す</translation>
    </message>
    <message>
        <source>記憶している設定: %1</source>
        <translation>記憶している設定: %1</translation>
    </message>
    <message>
        <source>「%1」の名前は変更不要です。サブフォルダーがオフなので中は調べていません。中の名前も揃えるには「サブフォルダー」をオンにしてください</source>
        <translation>「%1」の名前は変更不要です。サブフォルダーがオフなので中は調べていません。中の名前も揃えるには「サブフォルダー」をオンにしてください</translation>
    </message>
    <message>
        <source>名前は既に NFC です。サブフォルダーがオフなので、このフォルダーの中は調べていません (中の名前も揃えるには「サブフォルダー」をオンにします)</source>
        <translation>名前は既に NFC です。サブフォルダーがオフなので、このフォルダーの中は調べていません (中の名前も揃えるには「サブフォルダー」をオンにします)</translation>
    </message>
    <message>
        <source>ID	開始	プログラム	リネーム	失敗	そのまま	状態	指定したパス</source>
        <translation>ID	開始	プログラム	リネーム	失敗	そのまま	状態	指定したパス</translation>
    </message>
    <message>
        <source>(ほか %1 件)</source>
        <translation>(ほか %1 件)</translation>
    </message>
    <message>
        <source>失敗 ×</source>
        <translation>失敗 ×</translation>
    </message>
    <message>
        <source>リネーム済み</source>
        <translation>リネーム済み</translation>
    </message>
    <message>
        <source>%1 — %2 件</source>
        <translation>%1 — %2 件</translation>
    </message>
    <message>
        <source>漢</source>
        <translation>漢</translation>
    </message>
    <message>
        <source>互換漢字を統合漢字に変えます。人名や地名の字形が変わることがあります (書かれたまま残すには「互換漢字はそのまま」)</source>
        <translation>互換漢字を統合漢字に変えます。人名や地名の字形が変わることがあります (書かれたまま残すには「互換漢字はそのまま」)</translation>
    </message>
    <message>
        <source>このファイルのあるボリュームには使えるごみ箱がありません</source>
        <translation>このファイルのあるボリュームには使えるごみ箱がありません</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のファイルと内容が異なるため、ごみ箱へ移しませんでした</source>
        <translation>同じ名前 (NFC) のファイルと内容が異なるため、ごみ箱へ移しませんでした</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のファイルと比べられないため、ごみ箱へ移しませんでした</source>
        <translation>同じ名前 (NFC) のファイルと比べられないため、ごみ箱へ移しませんでした</translation>
    </message>
    <message>
        <source>実行記録を書けないため、ごみ箱へ移しませんでした (元に戻せなくなるため)</source>
        <translation>実行記録を書けないため、ごみ箱へ移しませんでした (元に戻せなくなるため)</translation>
    </message>
    <message>
        <source>中止したため、ごみ箱へ移していません</source>
        <translation>中止したため、ごみ箱へ移していません</translation>
    </message>
    <message>
        <source>同じ内容の %1 が名前を持つため、分解形 (NFD) の名前のこちらをごみ箱へ移しました</source>
        <translation>同じ内容の %1 が名前を持つため、分解形 (NFD) の名前のこちらをごみ箱へ移しました</translation>
    </message>
    <message>
        <source>ごみ箱へ %1 件移しました。%2 件は移しませんでした</source>
        <translation>ごみ箱へ %1 件移しました。%2 件は移しませんでした</translation>
    </message>
    <message>
        <source>捨</source>
        <translation>捨</translation>
    </message>
    <message>
        <source>ごみ箱へ移しました: %1 (元に戻すで戻せます)</source>
        <translation>ごみ箱へ移しました: %1 (元に戻すで戻せます)</translation>
    </message>
    <message>
        <source>内容を比べています…</source>
        <translation>内容を比べています…</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>%1、%2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>変更の知らせが多すぎて一部が失われたため、監視しているフォルダーをもう一度調べます</source>
        <translation>変更の知らせが多すぎて一部が失われたため、監視しているフォルダーをもう一度調べます</translation>
    </message>
    <message>
        <source>監視できるフォルダーの数の上限 (fs.inotify.max_user_watches = %1) に達しました。ここから下は数分ごとに調べ直します。上限を上げるには: sudo sysctl fs.inotify.max_user_watches=524288</source>
        <translation>監視できるフォルダーの数の上限 (fs.inotify.max_user_watches = %1) に達しました。ここから下は数分ごとに調べ直します。上限を上げるには: sudo sysctl fs.inotify.max_user_watches=524288</translation>
    </message>
    <message>
        <source>監視するフォルダー自身の名前が NFC ではありません。監視は監視するフォルダー自身の名前を変えません。手で「%1」に変えるか、それを含むフォルダーに velmora-cli -r を実行してください</source>
        <translation>監視するフォルダー自身の名前が NFC ではありません。監視は監視するフォルダー自身の名前を変えません。手で「%1」に変えるか、それを含むフォルダーに velmora-cli -r を実行してください</translation>
    </message>
    <message>
        <source>監視していたフォルダーがなくなりました。戻るのを待ちます</source>
        <translation>監視していたフォルダーがなくなりました。戻るのを待ちます</translation>
    </message>
    <message>
        <source>監視していたフォルダーが戻りました。もう一度監視します</source>
        <translation>監視していたフォルダーが戻りました。もう一度監視します</translation>
    </message>
    <message>
        <source>このフォルダーは監視できません (%1)。ここから下は数分ごとに調べ直します</source>
        <translation>このフォルダーは監視できません (%1)。ここから下は数分ごとに調べ直します</translation>
    </message>
    <message>
        <source>%1 (元に戻しました)</source>
        <translation>%1 (元に戻しました)</translation>
    </message>
    <message>
        <source>元に戻された名前なので、もう一度変わるまでこのままにします</source>
        <translation>元に戻された名前なので、もう一度変わるまでこのままにします</translation>
    </message>
    <message>
        <source>監視していたフォルダーがなくなりました</source>
        <translation>監視していたフォルダーがなくなりました</translation>
    </message>
    <message>
        <source>別のプログラムが名前を元に戻しているため、これ以上は変えません (10 分間に 3 回)</source>
        <translation>別のプログラムが名前を元に戻しているため、これ以上は変えません (10 分間に 3 回)</translation>
    </message>
    <message>
        <source>このシステムではフォルダーを監視できません</source>
        <translation>このシステムではフォルダーを監視できません</translation>
    </message>
    <message>
        <source>%1 件の名前を NFC にしました</source>
        <translation>%1 件の名前を NFC にしました</translation>
    </message>
    <message>
        <source>%1 件の名前を NFC にしました。%2 件は変えられませんでした</source>
        <translation>%1 件の名前を NFC にしました。%2 件は変えられませんでした</translation>
    </message>
    <message>
        <source>通知領域がないため、アイコンを出さずに監視を続けます</source>
        <translation>通知領域がないため、アイコンを出さずに監視を続けます</translation>
    </message>
    <message>
        <source>通知を出せないため、監視の結果はこの記録にだけ残します</source>
        <translation>通知を出せないため、監視の結果はこの記録にだけ残します</translation>
    </message>
    <message>
        <source>監視が終わりました (終了コード %1)。5 秒後にもう一度始めます</source>
        <translation>監視が終わりました (終了コード %1)。5 秒後にもう一度始めます</translation>
    </message>
    <message>
        <source>監視を何度始めてもすぐに終わるため、止めました</source>
        <translation>監視を何度始めてもすぐに終わるため、止めました</translation>
    </message>
    <message>
        <source>監視のためのプログラムが見つかりません: %1</source>
        <translation>監視のためのプログラムが見つかりません: %1</translation>
    </message>
    <message>
        <source>監視を始めました。届いた名前は落ち着きしだい NFC にします</source>
        <translation>監視を始めました。届いた名前は落ち着きしだい NFC にします</translation>
    </message>
    <message>
        <source>フォルダーはごみ箱へ移しません。そのままにしました</source>
        <translation>フォルダーはごみ箱へ移しません。そのままにしました</translation>
    </message>
    <message>
        <source>名前 (NFC) を残すはずのファイルがなくなったため、ごみ箱へ移しませんでした</source>
        <translation>名前 (NFC) を残すはずのファイルがなくなったため、ごみ箱へ移しませんでした</translation>
    </message>
    <message>
        <source>名前 (NFC) のファイルが比べた後に別のものに替わったため、ごみ箱へ移しませんでした</source>
        <translation>名前 (NFC) のファイルが比べた後に別のものに替わったため、ごみ箱へ移しませんでした</translation>
    </message>
    <message>
        <source>比べた後に内容が変わったため、ごみ箱へ移しませんでした</source>
        <translation>比べた後に内容が変わったため、ごみ箱へ移しませんでした</translation>
    </message>
    <message>
        <source>ZIP ファイルではありません (終端レコードが見つかりません)</source>
        <translation>ZIP ファイルではありません (終端レコードが見つかりません)</translation>
    </message>
    <message>
        <source>分割された ZIP ファイルは扱えません</source>
        <translation>分割された ZIP ファイルは扱えません</translation>
    </message>
    <message>
        <source>中央ディレクトリが暗号化された ZIP ファイルは扱えません</source>
        <translation>中央ディレクトリが暗号化された ZIP ファイルは扱えません</translation>
    </message>
    <message>
        <source>ZIP ファイルの中央ディレクトリが壊れています</source>
        <translation>ZIP ファイルの中央ディレクトリが壊れています</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 が壊れています</source>
        <translation>ZIP ファイルの項目 %1 が壊れています</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 と %2 が重なっています</source>
        <translation>ZIP ファイルの項目 %1 と %2 が重なっています</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 のローカル ヘッダーが中央ディレクトリと一致しません</source>
        <translation>ZIP ファイルの項目 %1 のローカル ヘッダーが中央ディレクトリと一致しません</translation>
    </message>
    <message>
        <source>ZIP ファイルを読めませんでした: %1</source>
        <translation>ZIP ファイルを読めませんでした: %1</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 の CRC-32 が一致しません</source>
        <translation>ZIP ファイルの項目 %1 の CRC-32 が一致しません</translation>
    </message>
    <message>
        <source>%1 は圧縮方式 %2 のため展開できません</source>
        <translation>%1 は圧縮方式 %2 のため展開できません</translation>
    </message>
    <message>
        <source>%1 は暗号化されているため展開できません</source>
        <translation>%1 は暗号化されているため展開できません</translation>
    </message>
    <message>
        <source>--files-from の一覧を読めません: %1 (%2)</source>
        <translation>--files-from の一覧を読めません: %1 (%2)</translation>
    </message>
    <message>
        <source>--files-from の一覧 %1 に %2 バイトより長いパスがあります。何もしていません</source>
        <translation>--files-from の一覧 %1 に %2 バイトより長いパスがあります。何もしていません</translation>
    </message>
    <message>
        <source>--files-from の一覧 %1 が大きすぎます (%2 MB まで)。何もしていません</source>
        <translation>--files-from の一覧 %1 が大きすぎます (%2 MB まで)。何もしていません</translation>
    </message>
    <message>
        <source>一覧を読んでいる間に中止しました。名前は何も変えていません</source>
        <translation>一覧を読んでいる間に中止しました。名前は何も変えていません</translation>
    </message>
    <message>
        <source>%1 はこのユーザーだけのフォルダーではないため使いません (ほかのユーザーが作ったか、誰でも入れます)</source>
        <translation>%1 はこのユーザーだけのフォルダーではないため使いません (ほかのユーザーが作ったか、誰でも入れます)</translation>
    </message>
    <message>
        <source>修正した ZIP ファイルを書き出せませんでした</source>
        <translation>修正した ZIP ファイルを書き出せませんでした</translation>
    </message>
    <message>
        <source>修正すると zip64 の記録が必要になりますが、元の ZIP ファイルにはないため修正しません</source>
        <translation>修正すると zip64 の記録が必要になりますが、元の ZIP ファイルにはないため修正しません</translation>
    </message>
    <message>
        <source>書き出した ZIP ファイルを確かめられませんでした: %1</source>
        <translation>書き出した ZIP ファイルを確かめられませんでした: %1</translation>
    </message>
    <message>
        <source>書き出した ZIP ファイルの項目 %1 が元と一致しません</source>
        <translation>書き出した ZIP ファイルの項目 %1 が元と一致しません</translation>
    </message>
    <message>
        <source>%1 は修正しませんでした (元のファイルはそのままです): %2</source>
        <translation>%1 は修正しませんでした (元のファイルはそのままです): %2</translation>
    </message>
    <message>
        <source>%1: %2 件の名前を直しました</source>
        <translation>%1: %2 件の名前を直しました</translation>
    </message>
    <message>
        <source>%1: %2 件の名前を直せます (何も変更していません)</source>
        <translation>%1: %2 件の名前を直せます (何も変更していません)</translation>
    </message>
    <message>
        <source>%1: 直す名前はありません</source>
        <translation>%1: 直す名前はありません</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の項目 %1 があるため、そのままにしました</source>
        <translation>同じ名前 (NFC) の項目 %1 があるため、そのままにしました</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、そのままにしました (--encoding で指定できます)</source>
        <translation>名前の文字コードを決められないため、そのままにしました (--encoding で指定できます)</translation>
    </message>
    <message>
        <source>%1 件の macOS の付属ファイル (__MACOSX/、._) を除きました</source>
        <translation>%1 件の macOS の付属ファイル (__MACOSX/、._) を除きました</translation>
    </message>
    <message>
        <source>名前を %1 として読みました</source>
        <translation>名前を %1 として読みました</translation>
    </message>
    <message>
        <source>macOS の付属ファイルのため、除きました</source>
        <translation>macOS の付属ファイルのため、除きました</translation>
    </message>
    <message>
        <source>名前が展開先フォルダーの外を指すため、展開しませんでした</source>
        <translation>名前が展開先フォルダーの外を指すため、展開しませんでした</translation>
    </message>
    <message>
        <source>アーカイブ内のリンクの下にあるため、展開しませんでした</source>
        <translation>アーカイブ内のリンクの下にあるため、展開しませんでした</translation>
    </message>
    <message>
        <source>展開先フォルダーの外を指すリンクのため、展開しませんでした</source>
        <translation>展開先フォルダーの外を指すリンクのため、展開しませんでした</translation>
    </message>
    <message>
        <source>暗号化されているため、展開しませんでした</source>
        <translation>暗号化されているため、展開しませんでした</translation>
    </message>
    <message>
        <source>圧縮方式 %1 は読めないため、展開しませんでした</source>
        <translation>圧縮方式 %1 は読めないため、展開しませんでした</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の項目 %1 があるため、展開しませんでした</source>
        <translation>同じ名前 (NFC) の項目 %1 があるため、展開しませんでした</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、展開しませんでした (--encoding で指定できます)</source>
        <translation>名前の文字コードを決められないため、展開しませんでした (--encoding で指定できます)</translation>
    </message>
    <message>
        <source>入れるフォルダー %1 を作れなかったため、展開しませんでした</source>
        <translation>入れるフォルダー %1 を作れなかったため、展開しませんでした</translation>
    </message>
    <message>
        <source>%1 を %2 に展開しました (%3 件)</source>
        <translation>%1 を %2 に展開しました (%3 件)</translation>
    </message>
    <message>
        <source>%1 を %2 に展開します (%3 件)</source>
        <translation>%1 を %2 に展開します (%3 件)</translation>
    </message>
    <message>
        <source>%1 を展開できませんでした: %2</source>
        <translation>%1 を展開できませんでした: %2</translation>
    </message>
    <message>
        <source>%1 件は展開しませんでした</source>
        <translation>%1 件は展開しませんでした</translation>
    </message>
    <message>
        <source>修復しているあいだに別のプログラムが書き換えたため、置き換えません</source>
        <translation>修復しているあいだに別のプログラムが書き換えたため、置き換えません</translation>
    </message>
    <message>
        <source>展開した後に変わったため、そのままにします</source>
        <translation>展開した後に変わったため、そのままにします</translation>
    </message>
    <message>
        <source>展開したもの以外が入っているため、フォルダーを残します</source>
        <translation>展開したもの以外が入っているため、フォルダーを残します</translation>
    </message>
    <message>
        <source>%1 を削除しました</source>
        <translation>%1 を削除しました</translation>
    </message>
    <message>
        <source>中止したため、何も変えていません</source>
        <translation>中止したため、何も変えていません</translation>
    </message>
    <message>
        <source>中止したため、残りの項目は展開していません</source>
        <translation>中止したため、残りの項目は展開していません</translation>
    </message>
    <message>
        <source>ZIP の中の名前</source>
        <translation>ZIP の中の名前</translation>
    </message>
    <message>
        <source>新しい名前</source>
        <translation>新しい名前</translation>
    </message>
    <message>
        <source>場所</source>
        <translation>場所</translation>
    </message>
    <message>
        <source>ZIP ファイル %1 個: 直す名前 %2 件、同じ名前 (NFC) の項目 %3 件、文字コードを決められない名前 %4 件、除く付属ファイル %5 件</source>
        <translation>ZIP ファイル %1 個: 直す名前 %2 件、同じ名前 (NFC) の項目 %3 件、文字コードを決められない名前 %4 件、除く付属ファイル %5 件</translation>
    </message>
    <message>
        <source>%1 の名前は %2 として読みました</source>
        <translation>%1 の名前は %2 として読みました</translation>
    </message>
    <message>
        <source>除</source>
        <translation>除</translation>
    </message>
    <message>
        <source>%1 に直します</source>
        <translation>%1 に直します</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、そのままにします (「文字コード」で指定できます)</source>
        <translation>名前の文字コードを決められないため、そのままにします (「文字コード」で指定できます)</translation>
    </message>
    <message>
        <source>macOS の付属ファイルのため、修正した ZIP ファイルには入れません</source>
        <translation>macOS の付属ファイルのため、修正した ZIP ファイルには入れません</translation>
    </message>
    <message>
        <source>%1 は ZIP ファイルとして読めませんでした: %2</source>
        <translation>%1 は ZIP ファイルとして読めませんでした: %2</translation>
    </message>
    <message>
        <source>%1 を修正する前の ZIP ファイルに戻しました</source>
        <translation>%1 を修正する前の ZIP ファイルに戻しました</translation>
    </message>
    <message>
        <source>ZIP ファイルの中の名前</source>
        <translation>ZIP ファイルの中の名前</translation>
    </message>
    <message>
        <source>ZIP ファイルの中の名前…</source>
        <translation>ZIP ファイルの中の名前…</translation>
    </message>
    <message>
        <source>ZIP ファイルを開く…</source>
        <translation>ZIP ファイルを開く…</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>macOS の付属ファイル (__MACOSX/、._) を除く</source>
        <translation>macOS の付属ファイル (__MACOSX/、._) を除く</translation>
    </message>
    <message>
        <source>ZIP ファイル (*.zip)</source>
        <translation>ZIP ファイル (*.zip)</translation>
    </message>
    <message>
        <source>文字コード:</source>
        <translation>文字コード:</translation>
    </message>
    <message>
        <source>名前を直して展開</source>
        <translation>名前を直して展開</translation>
    </message>
    <message>
        <source>実行の履歴</source>
        <translation>実行の履歴</translation>
    </message>
    <message>
        <source>実行の履歴…</source>
        <translation>実行の履歴…</translation>
    </message>
    <message>
        <source>選んだ実行を元に戻す</source>
        <translation>選んだ実行を元に戻す</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>実行元</source>
        <translation>実行元</translation>
    </message>
    <message>
        <source>実行したフォルダー</source>
        <translation>実行したフォルダー</translation>
    </message>
    <message>
        <source>件数</source>
        <translation>件数</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>ウィンドウ</source>
        <translation>ウィンドウ</translation>
    </message>
    <message>
        <source>コマンドライン</source>
        <translation>コマンドライン</translation>
    </message>
    <message>
        <source>監視</source>
        <translation>監視</translation>
    </message>
    <message>
        <source>%1 件リネーム、%2 件失敗 (全 %3 件)</source>
        <translation>%1 件リネーム、%2 件失敗 (全 %3 件)</translation>
    </message>
    <message>
        <source>%1 ほか %2 か所</source>
        <translation>%1 ほか %2 か所</translation>
    </message>
    <message>
        <source>実行中</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>途中で切れました</source>
        <translation>途中で切れました</translation>
    </message>
    <message>
        <source>中止しました</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>完了</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>元に戻しました</source>
        <translation>元に戻しました</translation>
    </message>
    <message>
        <source>監視中</source>
        <translation>監視中</translation>
    </message>
    <message>
        <source>一時停止中</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>停止中</source>
        <translation>停止中</translation>
    </message>
    <message>
        <source>失敗: %1</source>
        <translation>失敗: %1</translation>
    </message>
</context>
<context>
    <name>velmora::BackgroundCompanion</name>
    <message>
        <source>Velmora を開く</source>
        <translation>Velmora を開く</translation>
    </message>
    <message>
        <source>監視するフォルダー</source>
        <translation>監視するフォルダー</translation>
    </message>
    <message>
        <source>監視するフォルダー…</source>
        <translation>監視するフォルダー…</translation>
    </message>
    <message>
        <source>再開</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>終了</translation>
    </message>
</context>
<context>
    <name>velmora::TFormMain</name>
    <message>
        <source>リネーム開始</source>
        <translation>リネーム開始</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>ファイル選択</source>
        <translation>ファイル選択</translation>
    </message>
    <message>
        <source>フォルダー選択</source>
        <translation>フォルダー選択</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>サブフォルダー</source>
        <translation>サブフォルダー</translation>
    </message>
    <message>
        <source>フォルダーを中身ごと追加します（名前が変わるものだけを一覧に載せます）</source>
        <translation>フォルダーを中身ごと追加します（名前が変わるものだけを一覧に載せます）</translation>
    </message>
    <message>
        <source>未処理のみ</source>
        <translation>未処理のみ</translation>
    </message>
    <message>
        <source>まだリネームされていない項目だけを表示します</source>
        <translation>まだリネームされていない項目だけを表示します</translation>
    </message>
    <message>
        <source>変更内容を表示</source>
        <translation>変更内容を表示</translation>
    </message>
    <message>
        <source>ファイル一覧クリア</source>
        <translation>ファイル一覧クリア</translation>
    </message>
    <message>
        <source>両方残す</source>
        <translation>両方残す</translation>
    </message>
    <message>
        <source>変換後の名前 (NFC) のファイルやフォルダーが既にあるとき、「名前 (2)」のように番号を付けて両方残します</source>
        <translation>変換後の名前 (NFC) のファイルやフォルダーが既にあるとき、「名前 (2)」のように番号を付けて両方残します</translation>
    </message>
    <message>
        <source>文字コード</source>
        <translation>文字コード</translation>
    </message>
    <message>
        <source>変換しない</source>
        <translation>変換しない</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>UTF-8 ではない名前を、どの文字コードの名前として読むかを選びます</source>
        <translation>UTF-8 ではない名前を、どの文字コードの名前として読むかを選びます</translation>
    </message>
    <message>
        <source>文字化けを直す</source>
        <translation>文字化けを直す</translation>
    </message>
    <message>
        <source>別のコード ページで表示された名前 (zip ファイルでよく起こります) を元の名前に戻す案を一覧に示します</source>
        <translation>別のコード ページで表示された名前 (zip ファイルでよく起こります) を元の名前に戻す案を一覧に示します</translation>
    </message>
    <message>
        <source>終わらせる</source>
        <translation>終わらせる</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>後で</source>
        <translation>後で</translation>
    </message>
    <message>
        <source>実行記録のフォルダーを開く</source>
        <translation>実行記録のフォルダーを開く</translation>
    </message>
    <message>
        <source>互換漢字はそのまま</source>
        <translation>互換漢字はそのまま</translation>
    </message>
    <message>
        <source>互換漢字 (神 U+FA19 など) を統合漢字に変えず、書かれたまま残します。名前のほかの部分は NFC にします</source>
        <translation>互換漢字 (神 U+FA19 など) を統合漢字に変えず、書かれたまま残します。名前のほかの部分は NFC にします</translation>
    </message>
    <message>
        <source>同じ内容の双子をごみ箱へ</source>
        <translation>同じ内容の双子をごみ箱へ</translation>
    </message>
    <message>
        <source>名前 (NFC) の同じファイルと内容がまったく同じなら、分解形 (NFD) の名前のほうをごみ箱へ移します。元に戻すで戻せます</source>
        <translation>名前 (NFC) の同じファイルと内容がまったく同じなら、分解形 (NFD) の名前のほうをごみ箱へ移します。元に戻すで戻せます</translation>
    </message>
    <message>
        <source>監視するフォルダー…</source>
        <translation>監視するフォルダー…</translation>
    </message>
    <message>
        <source>ログインしている間、選んだフォルダーに入ってくる名前も NFC に保ちます</source>
        <translation>ログインしている間、選んだフォルダーに入ってくる名前も NFC に保ちます</translation>
    </message>
</context>
<context>
    <name>velmora::TFormWatch</name>
    <message>
        <source>監視するフォルダー</source>
        <translation>監視するフォルダー</translation>
    </message>
    <message>
        <source>ここにあるフォルダーは、ログインしている間、新しく入ってきた名前も NFC に保たれます</source>
        <translation>ここにあるフォルダーは、ログインしている間、新しく入ってきた名前も NFC に保たれます</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>追加…</source>
        <translation>追加…</translation>
    </message>
    <message>
        <source>選択中のフォルダーを追加</source>
        <translation>選択中のフォルダーを追加</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>ログイン時に開始</source>
        <translation>ログイン時に開始</translation>
    </message>
    <message>
        <source>最近の変更</source>
        <translation>最近の変更</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>選んだ監視の実行で変えた名前を、すべて元に戻します</source>
        <translation>選んだ監視の実行で変えた名前を、すべて元に戻します</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>監視するフォルダーを選択</source>
        <translation>監視するフォルダーを選択</translation>
    </message>
</context>
</TS>
