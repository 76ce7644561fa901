<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>ErrorBox</name>
    <message>
        <source>エラー</source>
        <translation>오류</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>폴더</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>드라이브</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 파일</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>指定されたパスが長すぎます</source>
        <translation>경로가 너무 깁니다</translation>
    </message>
    <message>
        <source>ファイル名に無効な文字が含まれています</source>
        <translation>파일 이름에 잘못된 문자가 있습니다</translation>
    </message>
    <message>
        <source>パスに無効な文字が含まれています</source>
        <translation>경로에 잘못된 문자가 있습니다</translation>
    </message>
    <message>
        <source>パスの形式がサポートされていません</source>
        <translation>지원하지 않는 경로 형식입니다</translation>
    </message>
    <message>
        <source>指定されたパスが見つかりません</source>
        <translation>경로를 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>指定されたファイルが見つかりません</source>
        <translation>파일을 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>指定されたファイルは既に存在します</source>
        <translation>파일이 이미 있습니다</translation>
    </message>
    <message>
        <source>指定されたディレクトリは既に存在します</source>
        <translation>폴더가 이미 있습니다</translation>
    </message>
    <message>
        <source>ソースとターゲットのパスには同じルート ドライブが含まれている必要があります</source>
        <translation>원본과 대상은 같은 드라이브에 있어야 합니다</translation>
    </message>
    <message>
        <source>ソース ディレクトリがターゲット ディレクトリと同じです</source>
        <translation>원본 폴더와 대상 폴더가 같습니다</translation>
    </message>
    <message>
        <source>ドライブが見つかりません</source>
        <translation>드라이브를 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>引数が範囲外です</source>
        <translation>인수가 범위를 벗어났습니다</translation>
    </message>
    <message>
        <source>名前が UTF-8 ではないため変換できません</source>
        <translation>이름이 UTF-8이 아니어서 변환할 수 없습니다</translation>
    </message>
    <message>
        <source>一覧に追加した後で別のファイルやフォルダーに置き換えられたため、リネームしません</source>
        <translation>목록에 추가한 뒤 다른 파일이나 폴더로 바뀌어서 이름을 바꾸지 않습니다</translation>
    </message>
    <message>
        <source>フォルダーがリンクに置き換えられたため、中を調べません</source>
        <translation>폴더가 링크로 바뀌어서 안을 살펴보지 않습니다</translation>
    </message>
    <message>
        <source>同じように表示される名前が複数あるため、ファイルを特定できません: %1</source>
        <translation>똑같이 보이는 이름이 여러 개라서 파일을 특정할 수 없습니다: %1</translation>
    </message>
    <message>
        <source>ほかのコンピューター上のファイルは扱えません</source>
        <translation>다른 컴퓨터에 있는 파일은 다룰 수 없습니다</translation>
    </message>
    <message>
        <source>ローカルのファイルではありません</source>
        <translation>로컬 파일이 아닙니다</translation>
    </message>
    <message>
        <source>エラー コード %1</source>
        <translation>오류 코드 %1</translation>
    </message>
    <message>
        <source>一時的なリンク %1 を作れませんでした</source>
        <translation>임시 링크 %1을(를) 만들 수 없었습니다</translation>
    </message>
    <message>
        <source>一時的な名前 %1 を削除できませんでした</source>
        <translation>임시 이름 %1을(를) 지울 수 없었습니다</translation>
    </message>
    <message>
        <source>一時的なファイル %1 を作れませんでした</source>
        <translation>임시 파일 %1을(를) 만들 수 없었습니다</translation>
    </message>
    <message>
        <source>ファイルを一時的な名前 %1 に移せませんでした</source>
        <translation>파일을 임시 이름 %1(으)로 옮길 수 없었습니다</translation>
    </message>
    <message>
        <source>新しい名前のリンクを作れませんでした</source>
        <translation>새 이름의 링크를 만들 수 없었습니다</translation>
    </message>
    <message>
        <source>新しい名前 %1 を確保できませんでした</source>
        <translation>새 이름 %1을(를) 확보할 수 없었습니다</translation>
    </message>
    <message>
        <source>新しい名前のフォルダー %1 を確保できませんでした</source>
        <translation>새 폴더 이름 %1을(를) 확보할 수 없었습니다</translation>
    </message>
    <message>
        <source>%1 が残っています</source>
        <translation>%1이(가) 남아 있습니다</translation>
    </message>
    <message>
        <source>ファイルは %1 にあります</source>
        <translation>파일은 %1에 있습니다</translation>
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
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要</source>
        <translation>완료: %1개 바꿈, %2개 실패, %3개 변경 불필요</translation>
    </message>
    <message>
        <source>完了: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</source>
        <translation>완료: %1개 바꿈, %2개 실패, %3개 변경 불필요, %4개 미처리</translation>
    </message>
    <message>
        <source>調査中: %1 件 (変更対象 %2 件)</source>
        <translation>살펴보는 중: %1개 (바꿀 것 %2개)</translation>
    </message>
    <message>
        <source>%1 件を調べ、%2 件が変更対象です</source>
        <translation>%1개를 살펴봤고, %2개를 바꿉니다</translation>
    </message>
    <message>
        <source>中止しました: %1 件を調べ、何も追加していません</source>
        <translation>중지함: %1개를 살펴봤고, 아무것도 추가하지 않았습니다</translation>
    </message>
    <message>
        <source>変換元ファイル名</source>
        <translation>원래 이름</translation>
    </message>
    <message>
        <source>変換後ファイル名</source>
        <translation>NFC 이름</translation>
    </message>
    <message>
        <source>（UTF-8 ではない名前のため変換できません）</source>
        <translation>(UTF-8이 아니라서 변환할 수 없음)</translation>
    </message>
    <message>
        <source>UTF-8 ではないバイトを含む名前です: %1</source>
        <translation>UTF-8이 아닌 바이트가 든 이름입니다: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>リネーム中または調査中のため追加できません</source>
        <translation>이름을 바꾸거나 살펴보는 중에는 추가할 수 없습니다</translation>
    </message>
    <message>
        <source>使い方: velmora [--help] [--version] [パス...]
       velmora --background [フォルダー...]
       velmora --watched-folders
指定したファイルとフォルダーを一覧に加えたウィンドウを開きます。ウィンドウが既に開いていれば、そのウィンドウに加えます。
--background はウィンドウを開かずに、監視するフォルダー (指定したフォルダーも加えます) に入ってくる名前を NFC に保ちます。ログインしている間 1 つだけ動きます。
--watched-folders は監視するフォルダーの設定を開きます。
コマンドラインで使うには velmora-cli を参照してください。</source>
        <translation>사용법: velmora [--help] [--version] [경로...]
       velmora --background [폴더...]
       velmora --watched-folders
지정한 파일과 폴더를 목록에 넣은 창을 엽니다. 창이 이미 열려 있으면 그 창에 넣습니다.
--background는 창을 열지 않고, 감시하는 폴더(지정한 폴더도 더합니다)에 들어오는 이름을 NFC로 유지합니다. 로그인해 있는 동안 하나만 실행됩니다.
--watched-folders는 감시하는 폴더 설정을 엽니다.
명령줄에서 쓰려면 velmora-cli를 보십시오.</translation>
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
        <translation>사용법: velmora-cli [옵션] 경로...
       velmora-cli --undo[=ID] | --finish[=ID] | --list-runs
파일과 폴더의 이름을 유니코드 정규화 형식 C(NFC)로 바꿉니다.

  -r, --recursive  폴더 안도 살펴봅니다 (이름이 바뀌는 것을 깊은 것부터, 링크는 따라가지 않음)
  -n, --dry-run    무엇을 할지 보여 주기만 하고 아무것도 바꾸지 않습니다
      --json       항목마다 JSON 객체를 한 줄씩 표준 출력에 씁니다
  -q, --quiet      실패와, 실패가 있을 때의 요약만 표시합니다 (-qq는 실패만)
  -v, --verbose    중지했을 때 처리하지 않은 항목도 하나씩 표시합니다
      --explain    이름 바꾸기로 바뀌는 문자를 색 대신 [か+゙→が]처럼 적어 보여 줍니다
      --files-from=FILE
                   FILE(- 는 표준 입력)에 한 줄에 하나씩 적힌 경로도 처리합니다
  -0, --null       --files-from의 경로는 NUL로 구분되어 있습니다 (find -print0의 출력)
      --print0     이름을 바꾼 항목의 새 경로만 NUL로 구분해 표준 출력에 씁니다 (나머지는 표준 오류)
      --exclude=GLOB   이름이 패턴에 맞는 것을 제외합니다 (여러 번 지정 가능, 맞는 폴더 안은 조사하지 않습니다)
      --encoding=NAME|auto
                   UTF-8이 아닌 이름을 NAME(cp932, euc-jp, cp949, gb18030, big5, cp1252) 이름으로 읽습니다. auto는 확실할 때만 읽습니다
      --fix-mojibake   다른 코드 페이지로 표시된 이름(깨진 글자)을 원래대로 돌립니다
      --keep-cjk-compat
                   호환 한자(U+FA19 등)를 NFC의 통합 한자로 바꾸지 않고 그대로 둡니다
      --on-conflict=skip|keep-both
                   같은 이름(NFC)이 이미 있을 때 skip(기본값)은 바꾸지 않고 알리고, keep-both는 &quot;이름 (2).확장자&quot;처럼 번호를 붙여 둘 다 남깁니다
      --zip        경로는 ZIP 파일입니다. 안의 항목 이름을 고치고(UTF-8, NFC, 비트 11) 확인한 뒤 원래 파일을 고친 파일로 바꿉니다(--undo로 되돌릴 수 있습니다)
      --extract[=DIR]
                   경로는 ZIP 파일입니다. 올바른 이름으로 DIR(없으면 만듭니다)이나 옆의 새 폴더에 풉니다 (이미 있는 것은 덮어쓰지 않으며, --undo로 만든 것만 지울 수 있습니다)
      --drop-mac-metadata
                   --zip에서 macOS가 더하는 __MACOSX/와 ._ 항목을 뺍니다
      --watch      -r처럼 폴더를 리네임한 뒤 계속 감시하며, 분해형으로 나타난 이름을 안정되면 리네임합니다 (Linux)
      --settle=SECONDS
                   --watch에서 파일에 쓰거나 닫은 뒤 SECONDS초 (기본 2) 동안 변화가 없을 때까지 기다립니다
      --undo[=ID]  이 사용자의 마지막 실행(ID가 있으면 그 실행)을 되돌립니다 (경로 불필요)
      --finish[=ID]
                   도중에 끝난 실행을 마저 끝냅니다 (경로 불필요)
      --list-runs  기록이 남아 있는 실행을 최신순으로 ID와 함께 표시합니다
      --help       이 도움말을 보여 줍니다
      --version    버전을 보여 줍니다

종료 상태: 0 모두 바꿨거나 변경 불필요, 또는 그대로 둠 (같은 이름, UTF-8이 아닌 이름) / 1 실패, 거부, 미처리가 있음 / 2 명령줄 오류 (아무것도 하지 않음)</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>알 수 없는 옵션입니다: %1</translation>
    </message>
    <message>
        <source>パスが指定されていません</source>
        <translation>경로를 지정하지 않았습니다</translation>
    </message>
    <message>
        <source>使い方は velmora-cli --help で確認できます</source>
        <translation>사용법은 velmora-cli --help로 볼 수 있습니다</translation>
    </message>
    <message>
        <source>確認: %1 件をリネームできます、%2 件は失敗します、%3 件は変更不要</source>
        <translation>확인: %1개를 바꿀 수 있고, %2개는 실패하며, %3개는 변경 불필요</translation>
    </message>
    <message>
        <source>中止したため処理していません</source>
        <translation>중지해서 처리하지 않았습니다</translation>
    </message>
    <message>
        <source>%1 / %2 件  %3 件/秒  残り %4</source>
        <translation>%1 / %2개  초당 %3개  남은 시간 %4</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の別のファイルが既にあります: %1</source>
        <translation>같은 이름(NFC)의 다른 파일이 이미 있습니다: %1</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の別のフォルダーが既にあります: %1</source>
        <translation>같은 이름(NFC)의 다른 폴더가 이미 있습니다: %1</translation>
    </message>
    <message>
        <source>番号を付けた空いている名前が見つかりません</source>
        <translation>번호를 붙인 빈 이름을 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のものが既にあるため、番号を付けた %1 にしました</source>
        <translation>같은 이름(NFC)이 이미 있어서 번호를 붙인 %1(으)로 했습니다</translation>
    </message>
    <message>
        <source>一時的な名前 %1 から新しい名前にできませんでした</source>
        <translation>임시 이름 %1에서 새 이름으로 바꿀 수 없었습니다</translation>
    </message>
    <message>
        <source>中止: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理</source>
        <translation>중지: %1개 바꿈, %2개 실패, %3개 변경 불필요, %4개 미처리</translation>
    </message>
    <message>
        <source>変更する名前 %1 件、衝突 %2 件、変換できない名前 %3 件、変更不要 %4 件</source>
        <translation>바꿀 이름 %1개, 충돌 %2개, 변환할 수 없는 이름 %3개, 변경 불필요 %4개</translation>
    </message>
    <message>
        <source>リネームしました: %1</source>
        <translation>바꿨습니다: %1</translation>
    </message>
    <message>
        <source>失敗しました: %1</source>
        <translation>실패했습니다: %1</translation>
    </message>
    <message>
        <source>名前は既に NFC です。変更は不要です</source>
        <translation>이름이 이미 NFC입니다. 바꿀 필요가 없습니다</translation>
    </message>
    <message>
        <source>衝突: 同じ名前 (NFC) のものが既にあります: %1</source>
        <translation>충돌: 같은 이름(NFC)이 이미 있습니다: %1</translation>
    </message>
    <message>
        <source>ファイル、%1 バイト、更新 %2</source>
        <translation>파일, %1바이트, 수정 %2</translation>
    </message>
    <message>
        <source>フォルダー、更新 %1</source>
        <translation>폴더, 수정 %1</translation>
    </message>
    <message>
        <source>既にある名前 (NFC): %1</source>
        <translation>이미 있는 이름(NFC): %1</translation>
    </message>
    <message>
        <source>この名前 (NFD、分解された形): %1</source>
        <translation>이 이름(NFD, 분해된 형태): %1</translation>
    </message>
    <message>
        <source>内容は同じです</source>
        <translation>내용이 같습니다</translation>
    </message>
    <message>
        <source>内容は異なります</source>
        <translation>내용이 다릅니다</translation>
    </message>
    <message>
        <source>オプション %1 の値が正しくありません: %2</source>
        <translation>옵션 %1의 값이 올바르지 않습니다: %2</translation>
    </message>
    <message>
        <source>済</source>
        <translation>완</translation>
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
        <translation>(오른쪽 클릭의 &quot;둘 다 유지&quot;로 번호를 붙여 둘 다 남길 수 있습니다)</translation>
    </message>
    <message>
        <source>（右クリックの「文字コード」で、UTF-8 ではない名前を変換できます）</source>
        <translation>(오른쪽 클릭의 &quot;문자 인코딩&quot;으로 UTF-8이 아닌 이름을 변환할 수 있습니다)</translation>
    </message>
    <message>
        <source>%1 の名前として読みました</source>
        <translation>%1 이름으로 읽었습니다</translation>
    </message>
    <message>
        <source>文字化けを直しました: %2 の名前が %1 として表示されていました</source>
        <translation>깨진 글자를 고쳤습니다: %2 이름이 %1(으)로 표시되어 있었습니다</translation>
    </message>
    <message>
        <source>文字コードを決められないため変換しません。候補: %1</source>
        <translation>문자 인코딩을 정할 수 없어서 변환하지 않습니다. 후보: %1</translation>
    </message>
    <message>
        <source>どの文字コードでも読めないため変換しません</source>
        <translation>어떤 문자 인코딩으로도 읽을 수 없어서 변환하지 않습니다</translation>
    </message>
    <message>
        <source>%1 [%2]</source>
        <translation>%1 [%2]</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を書けないため、ここで中止しました</source>
        <translation>실행 기록(되돌리기 위한 기록)을 쓸 수 없어서 여기서 중지했습니다</translation>
    </message>
    <message>
        <source>実行記録のフォルダーを作れないため、この実行は元に戻せません</source>
        <translation>실행 기록 폴더를 만들 수 없어서 이 실행은 되돌릴 수 없습니다</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を %1 に書けないため、何もリネームしていません: %2</source>
        <translation>실행 기록(되돌리기 위한 기록)을 %1에 쓸 수 없어서 아무것도 바꾸지 않았습니다: %2</translation>
    </message>
    <message>
        <source>実行記録 (元に戻すための記録) を %1 に書けないため、書けるようになるまで見つけた名前をリネームせずに待ちます: %2</source>
        <translation>실행 기록(되돌리기 위한 기록)을 %1에 쓸 수 없어서, 쓸 수 있을 때까지 찾은 이름을 바꾸지 않고 기다립니다: %2</translation>
    </message>
    <message>
        <source>Velmora の実行記録のフォルダー (%1) があるため、そのままにしました</source>
        <translation>Velmora의 실행 기록 폴더(%1)가 있어서 그대로 두었습니다</translation>
    </message>
    <message>
        <source>作ると、この実行が扱うフォルダー %1 の中にできてしまいます</source>
        <translation>만들면 이 실행이 다루는 폴더 %1 안에 생깁니다</translation>
    </message>
    <message>
        <source>元に戻しました: %1 件、%2 件は戻せませんでした</source>
        <translation>되돌렸습니다: %1개, %2개는 되돌리지 못했습니다</translation>
    </message>
    <message>
        <source>終わらせました: %1 件、%2 件は失敗しました</source>
        <translation>마저 끝냈습니다: %1개, %2개는 실패했습니다</translation>
    </message>
    <message>
        <source>前回の実行 (%1 開始) が途中で終わっています: %2 件のうち %3 件をリネーム済みです</source>
        <translation>지난 실행(%1 시작)이 도중에 끝났습니다: %2개 중 %3개를 바꿨습니다</translation>
    </message>
    <message>
        <source>元に戻すには velmora-cli --undo、終わらせるには velmora-cli --finish を実行してください</source>
        <translation>되돌리려면 velmora-cli --undo, 마저 끝내려면 velmora-cli --finish를 실행하십시오</translation>
    </message>
    <message>
        <source>この実行の記録は、まだ続いている実行が使っています</source>
        <translation>이 실행의 기록은 아직 진행 중인 실행이 사용하고 있습니다</translation>
    </message>
    <message>
        <source>%1 に %2 で始まった実行はまだ続いています</source>
        <translation>%1에 %2에서 시작한 실행은 아직 진행 중입니다</translation>
    </message>
    <message>
        <source>実行がリネームしたものと同じか確かめられないため、そのままにします</source>
        <translation>실행이 이름을 바꾼 것과 같은지 확인할 수 없어 그대로 둡니다</translation>
    </message>
    <message>
        <source>実行が新しい名前を確保するために作った空のファイルかフォルダーかもしれませんが、確かめられないため、そのままにします</source>
        <translation>실행이 새 이름을 확보하려고 만든 빈 파일이나 폴더일 수 있지만 확인할 수 없어 그대로 둡니다</translation>
    </message>
    <message>
        <source>--undo、--finish、--list-runs には、パスも -n も指定できません</source>
        <translation>--undo, --finish, --list-runs에는 경로도 -n도 지정할 수 없습니다</translation>
    </message>
    <message>
        <source>元に戻せる実行の記録がありません</source>
        <translation>되돌릴 수 있는 실행 기록이 없습니다</translation>
    </message>
    <message>
        <source>途中で止まった実行の記録がありません</source>
        <translation>중간에 멈춘 실행 기록이 없습니다</translation>
    </message>
    <message>
        <source>終わらせるとリネームを続け、元に戻すとリネームした名前を元に戻します。どちらにしますか?</source>
        <translation>마저 끝내기는 이름 바꾸기를 계속하고, 되돌리기는 바꾼 이름을 원래대로 돌립니다. 어느 쪽으로 하시겠습니까?</translation>
    </message>
    <message>
        <source>中止: %1 件リネーム、%2 件失敗、%3 件は未処理 — 続けるには同じコマンドをもう一度実行してください</source>
        <translation>중지: %1개 이름 변경, %2개 실패, %3개 처리 안 함 — 계속하려면 같은 명령을 다시 실행하세요</translation>
    </message>
    <message>
        <source>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件 (--on-conflict=keep-both で両方残せます)、UTF-8 ではない名前 %3 件 (--encoding で読めます)</source>
        <translation>%1개는 그대로 두었습니다: 같은 이름(NFC)이 이미 있는 %2개(--on-conflict=keep-both로 둘 다 남길 수 있습니다), UTF-8이 아닌 이름 %3개(--encoding으로 읽을 수 있습니다)</translation>
    </message>
    <message>
        <source>古い実行の記録は削除されています (終わった実行の記録は新しいものから %1 件まで残します)</source>
        <translation>오래된 실행 기록은 삭제되었습니다(끝난 실행의 기록은 최근 %1개까지 남깁니다)</translation>
    </message>
    <message>
        <source>%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件、UTF-8 ではない名前 %3 件</source>
        <translation>%1개는 그대로 두었습니다: 같은 이름(NFC)이 이미 있는 %2개, UTF-8이 아닌 이름 %3개</translation>
    </message>
    <message>
        <source>ログのエラー %1 件: クリックか %2 で最初のエラーへ</source>
        <translation>로그의 오류 %1개: 클릭하거나 %2 키를 누르면 첫 오류로 갑니다</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>폴더</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>모두</translation>
    </message>
    <message>
        <source>未処理のみ</source>
        <translation>미처리만</translation>
    </message>
    <message>
        <source>同名あり !</source>
        <translation>같은 이름 !</translation>
    </message>
    <message>
        <source>UTF-8 以外 ?</source>
        <translation>UTF-8 아님 ?</translation>
    </message>
    <message>
        <source>互換漢字 漢</source>
        <translation>호환 한자</translation>
    </message>
    <message>
        <source>互換漢字はそのまま</source>
        <translation>호환 한자는 그대로</translation>
    </message>
    <message>
        <source>文字化けの修復</source>
        <translation>깨진 이름 고치기</translation>
    </message>
    <message>
        <source>文字コード 自動</source>
        <translation>문자 코드 자동 감지</translation>
    </message>
    <message>
        <source>文字コード %1</source>
        <translation>문자 코드 %1</translation>
    </message>
    <message>
        <source>両方残す</source>
        <translation>둘 다 남기기</translation>
    </message>
    <message>
        <source>記憶している設定: %1</source>
        <translation>기억한 설정: %1</translation>
    </message>
    <message>
        <source>「%1」の名前は変更不要です。サブフォルダーがオフなので中は調べていません。中の名前も揃えるには「サブフォルダー」をオンにしてください</source>
        <translation>"%1"의 이름은 바꿀 필요가 없습니다. 하위 폴더가 꺼져 있어 안은 살펴보지 않았습니다. 안의 이름도 맞추려면 "하위 폴더"를 켜세요</translation>
    </message>
    <message>
        <source>名前は既に NFC です。サブフォルダーがオフなので、このフォルダーの中は調べていません (中の名前も揃えるには「サブフォルダー」をオンにします)</source>
        <translation>이름이 이미 NFC입니다. 하위 폴더가 꺼져 있어 이 폴더 안은 살펴보지 않았습니다(안의 이름도 맞추려면 "하위 폴더"를 켜세요)</translation>
    </message>
    <message>
        <source>ID	開始	プログラム	リネーム	失敗	そのまま	状態	指定したパス</source>
        <translation>ID	시작	프로그램	바꿈	실패	그대로 둠	상태	지정한 경로</translation>
    </message>
    <message>
        <source>(ほか %1 件)</source>
        <translation>(외 %1개)</translation>
    </message>
    <message>
        <source>失敗 ×</source>
        <translation>실패 ×</translation>
    </message>
    <message>
        <source>リネーム済み</source>
        <translation>바꾼 것</translation>
    </message>
    <message>
        <source>%1 — %2 件</source>
        <translation>%1 — %2개</translation>
    </message>
    <message>
        <source>漢</source>
        <translation>漢</translation>
    </message>
    <message>
        <source>互換漢字を統合漢字に変えます。人名や地名の字形が変わることがあります (書かれたまま残すには「互換漢字はそのまま」)</source>
        <translation>호환 한자를 통합 한자로 바꿉니다. 사람 이름이나 지명의 글자 모양이 바뀔 수 있습니다(쓰인 그대로 두려면 「호환 한자는 그대로」)</translation>
    </message>
    <message>
        <source>このファイルのあるボリュームには使えるごみ箱がありません</source>
        <translation>이 파일이 있는 볼륨에는 사용할 수 있는 휴지통이 없습니다</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のファイルと内容が異なるため、ごみ箱へ移しませんでした</source>
        <translation>NFC 이름의 파일과 내용이 달라 휴지통으로 옮기지 않았습니다</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) のファイルと比べられないため、ごみ箱へ移しませんでした</source>
        <translation>NFC 이름의 파일과 비교할 수 없어 휴지통으로 옮기지 않았습니다</translation>
    </message>
    <message>
        <source>実行記録を書けないため、ごみ箱へ移しませんでした (元に戻せなくなるため)</source>
        <translation>실행 기록을 쓸 수 없어 휴지통으로 옮기지 않았습니다 (되돌릴 수 없게 되므로)</translation>
    </message>
    <message>
        <source>中止したため、ごみ箱へ移していません</source>
        <translation>중지하여 휴지통으로 옮기지 않았습니다</translation>
    </message>
    <message>
        <source>同じ内容の %1 が名前を持つため、分解形 (NFD) の名前のこちらをごみ箱へ移しました</source>
        <translation>같은 내용의 %1 이(가) 이름을 가지므로 분해형 (NFD) 이름의 이쪽을 휴지통으로 옮겼습니다</translation>
    </message>
    <message>
        <source>ごみ箱へ %1 件移しました。%2 件は移しませんでした</source>
        <translation>%1 개를 휴지통으로 옮겼습니다. %2 개는 옮기지 않았습니다</translation>
    </message>
    <message>
        <source>捨</source>
        <translation>휴</translation>
    </message>
    <message>
        <source>ごみ箱へ移しました: %1 (元に戻すで戻せます)</source>
        <translation>휴지통으로 옮겼습니다: %1 (되돌리기로 되돌릴 수 있습니다)</translation>
    </message>
    <message>
        <source>内容を比べています…</source>
        <translation>내용을 비교하는 중…</translation>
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
        <translation>변경이 너무 많아 일부 알림을 받지 못했으므로 감시 중인 폴더를 다시 확인합니다</translation>
    </message>
    <message>
        <source>監視できるフォルダーの数の上限 (fs.inotify.max_user_watches = %1) に達しました。ここから下は数分ごとに調べ直します。上限を上げるには: sudo sysctl fs.inotify.max_user_watches=524288</source>
        <translation>감시할 수 있는 폴더 수의 한도 (fs.inotify.max_user_watches = %1) 에 도달했습니다. 이 아래는 몇 분마다 다시 확인합니다. 한도를 올리려면: sudo sysctl fs.inotify.max_user_watches=524288</translation>
    </message>
    <message>
        <source>監視するフォルダー自身の名前が NFC ではありません。監視は監視するフォルダー自身の名前を変えません。手で「%1」に変えるか、それを含むフォルダーに velmora-cli -r を実行してください</source>
        <translation>감시하는 폴더 자신의 이름이 NFC가 아닙니다. 감시는 감시하는 폴더 자신의 이름을 바꾸지 않습니다. 직접 &quot;%1&quot;(으)로 바꾸거나, 그 폴더를 담은 폴더에 velmora-cli -r 을 실행하십시오</translation>
    </message>
    <message>
        <source>監視していたフォルダーがなくなりました。戻るのを待ちます</source>
        <translation>감시하던 폴더가 없어졌습니다. 돌아오기를 기다립니다</translation>
    </message>
    <message>
        <source>監視していたフォルダーが戻りました。もう一度監視します</source>
        <translation>감시하던 폴더가 돌아왔습니다. 다시 감시합니다</translation>
    </message>
    <message>
        <source>このフォルダーは監視できません (%1)。ここから下は数分ごとに調べ直します</source>
        <translation>이 폴더는 감시할 수 없습니다 (%1). 이 아래는 몇 분마다 다시 확인합니다</translation>
    </message>
    <message>
        <source>%1 (元に戻しました)</source>
        <translation>%1 (되돌림)</translation>
    </message>
    <message>
        <source>元に戻された名前なので、もう一度変わるまでこのままにします</source>
        <translation>실행 취소로 되돌린 이름이므로 다시 바뀔 때까지 그대로 둡니다</translation>
    </message>
    <message>
        <source>監視していたフォルダーがなくなりました</source>
        <translation>감시하던 폴더가 없어졌습니다</translation>
    </message>
    <message>
        <source>別のプログラムが名前を元に戻しているため、これ以上は変えません (10 分間に 3 回)</source>
        <translation>다른 프로그램이 이름을 되돌리고 있으므로 더 이상 바꾸지 않습니다 (10분 동안 3번)</translation>
    </message>
    <message>
        <source>このシステムではフォルダーを監視できません</source>
        <translation>이 시스템에서는 폴더를 감시할 수 없습니다</translation>
    </message>
    <message>
        <source>%1 件の名前を NFC にしました</source>
        <translation>이름 %1개를 NFC로 바꿨습니다</translation>
    </message>
    <message>
        <source>%1 件の名前を NFC にしました。%2 件は変えられませんでした</source>
        <translation>이름 %1개를 NFC로 바꿨습니다. %2개는 바꾸지 못했습니다</translation>
    </message>
    <message>
        <source>通知領域がないため、アイコンを出さずに監視を続けます</source>
        <translation>알림 영역이 없어 아이콘 없이 감시를 계속합니다</translation>
    </message>
    <message>
        <source>通知を出せないため、監視の結果はこの記録にだけ残します</source>
        <translation>알림을 표시할 수 없어 감시 결과는 이 기록에만 남습니다</translation>
    </message>
    <message>
        <source>監視が終わりました (終了コード %1)。5 秒後にもう一度始めます</source>
        <translation>감시가 끝났습니다 (종료 코드 %1). 5초 뒤에 다시 시작합니다</translation>
    </message>
    <message>
        <source>監視を何度始めてもすぐに終わるため、止めました</source>
        <translation>감시를 시작할 때마다 바로 끝나서 멈췄습니다</translation>
    </message>
    <message>
        <source>監視のためのプログラムが見つかりません: %1</source>
        <translation>감시하는 프로그램을 찾을 수 없습니다: %1</translation>
    </message>
    <message>
        <source>監視を始めました。届いた名前は落ち着きしだい NFC にします</source>
        <translation>감시를 시작했습니다. 도착한 이름은 자리 잡는 대로 NFC로 바꿉니다</translation>
    </message>
    <message>
        <source>フォルダーはごみ箱へ移しません。そのままにしました</source>
        <translation>폴더는 휴지통으로 옮기지 않습니다. 그대로 두었습니다</translation>
    </message>
    <message>
        <source>名前 (NFC) を残すはずのファイルがなくなったため、ごみ箱へ移しませんでした</source>
        <translation>NFC 이름을 남길 파일이 없어져 휴지통으로 옮기지 않았습니다</translation>
    </message>
    <message>
        <source>名前 (NFC) のファイルが比べた後に別のものに替わったため、ごみ箱へ移しませんでした</source>
        <translation>NFC 이름의 파일이 비교한 뒤 다른 것으로 바뀌어 휴지통으로 옮기지 않았습니다</translation>
    </message>
    <message>
        <source>比べた後に内容が変わったため、ごみ箱へ移しませんでした</source>
        <translation>비교한 뒤 내용이 바뀌어 휴지통으로 옮기지 않았습니다</translation>
    </message>
    <message>
        <source>ZIP ファイルではありません (終端レコードが見つかりません)</source>
        <translation>ZIP 파일이 아닙니다(끝 레코드를 찾을 수 없습니다)</translation>
    </message>
    <message>
        <source>分割された ZIP ファイルは扱えません</source>
        <translation>분할된 ZIP 파일은 다룰 수 없습니다</translation>
    </message>
    <message>
        <source>中央ディレクトリが暗号化された ZIP ファイルは扱えません</source>
        <translation>중앙 디렉터리가 암호화된 ZIP 파일은 다룰 수 없습니다</translation>
    </message>
    <message>
        <source>ZIP ファイルの中央ディレクトリが壊れています</source>
        <translation>ZIP 파일의 중앙 디렉터리가 손상되었습니다</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 が壊れています</source>
        <translation>ZIP 파일의 항목 %1이(가) 손상되었습니다</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 と %2 が重なっています</source>
        <translation>ZIP 파일의 항목 %1과(와) %2이(가) 겹칩니다</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 のローカル ヘッダーが中央ディレクトリと一致しません</source>
        <translation>ZIP 파일의 항목 %1의 로컬 헤더가 중앙 디렉터리와 일치하지 않습니다</translation>
    </message>
    <message>
        <source>ZIP ファイルを読めませんでした: %1</source>
        <translation>ZIP 파일을 읽을 수 없었습니다: %1</translation>
    </message>
    <message>
        <source>ZIP ファイルの項目 %1 の CRC-32 が一致しません</source>
        <translation>ZIP 파일의 항목 %1의 CRC-32가 일치하지 않습니다</translation>
    </message>
    <message>
        <source>%1 は圧縮方式 %2 のため展開できません</source>
        <translation>%1은(는) 압축 방식 %2(으)로 압축되어 있어 풀 수 없습니다</translation>
    </message>
    <message>
        <source>%1 は暗号化されているため展開できません</source>
        <translation>%1은(는) 암호화되어 있어 풀 수 없습니다</translation>
    </message>
    <message>
        <source>--files-from の一覧を読めません: %1 (%2)</source>
        <translation>--files-from에 지정한 목록을 읽을 수 없습니다: %1 (%2)</translation>
    </message>
    <message>
        <source>--files-from の一覧 %1 に %2 バイトより長いパスがあります。何もしていません</source>
        <translation>--files-from 목록 %1에 %2바이트보다 긴 경로가 있습니다. 아무것도 하지 않았습니다</translation>
    </message>
    <message>
        <source>--files-from の一覧 %1 が大きすぎます (%2 MB まで)。何もしていません</source>
        <translation>--files-from 목록 %1이(가) 너무 큽니다(최대 %2MB). 아무것도 하지 않았습니다</translation>
    </message>
    <message>
        <source>一覧を読んでいる間に中止しました。名前は何も変えていません</source>
        <translation>목록을 읽는 중에 중지했습니다. 이름은 하나도 바꾸지 않았습니다</translation>
    </message>
    <message>
        <source>%1 はこのユーザーだけのフォルダーではないため使いません (ほかのユーザーが作ったか、誰でも入れます)</source>
        <translation>%1은(는) 이 사용자만의 폴더가 아니므로 사용하지 않습니다(다른 사용자가 만들었거나 누구나 들어갈 수 있습니다)</translation>
    </message>
    <message>
        <source>修正した ZIP ファイルを書き出せませんでした</source>
        <translation>고친 ZIP 파일을 쓸 수 없었습니다</translation>
    </message>
    <message>
        <source>修正すると zip64 の記録が必要になりますが、元の ZIP ファイルにはないため修正しません</source>
        <translation>고치면 원래 ZIP 파일에 없는 zip64 레코드가 필요하므로 고치지 않습니다</translation>
    </message>
    <message>
        <source>書き出した ZIP ファイルを確かめられませんでした: %1</source>
        <translation>고친 ZIP 파일을 확인하지 못했습니다: %1</translation>
    </message>
    <message>
        <source>書き出した ZIP ファイルの項目 %1 が元と一致しません</source>
        <translation>고친 ZIP 파일의 항목 %1이(가) 원래와 다릅니다</translation>
    </message>
    <message>
        <source>%1 は修正しませんでした (元のファイルはそのままです): %2</source>
        <translation>%1은(는) 고치지 않았습니다(원래 파일은 그대로입니다): %2</translation>
    </message>
    <message>
        <source>%1: %2 件の名前を直しました</source>
        <translation>%1: 이름 %2개를 고쳤습니다</translation>
    </message>
    <message>
        <source>%1: %2 件の名前を直せます (何も変更していません)</source>
        <translation>%1: 이름 %2개를 고칠 수 있습니다(아무것도 바꾸지 않았습니다)</translation>
    </message>
    <message>
        <source>%1: 直す名前はありません</source>
        <translation>%1: 고칠 이름이 없습니다</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の項目 %1 があるため、そのままにしました</source>
        <translation>같은 이름(NFC)의 항목 %1이(가) 있어 그대로 두었습니다</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、そのままにしました (--encoding で指定できます)</source>
        <translation>이름의 문자 코드를 정할 수 없어 그대로 두었습니다(--encoding으로 지정할 수 있습니다)</translation>
    </message>
    <message>
        <source>%1 件の macOS の付属ファイル (__MACOSX/、._) を除きました</source>
        <translation>macOS 부속 파일(__MACOSX/, ._) %1개를 뺐습니다</translation>
    </message>
    <message>
        <source>名前を %1 として読みました</source>
        <translation>이름을 %1(으)로 읽었습니다</translation>
    </message>
    <message>
        <source>macOS の付属ファイルのため、除きました</source>
        <translation>macOS 부속 파일이라 제외했습니다</translation>
    </message>
    <message>
        <source>名前が展開先フォルダーの外を指すため、展開しませんでした</source>
        <translation>이름이 대상 폴더 밖을 가리켜 풀지 않았습니다</translation>
    </message>
    <message>
        <source>アーカイブ内のリンクの下にあるため、展開しませんでした</source>
        <translation>압축 파일 안의 링크 아래에 있어 풀지 않았습니다</translation>
    </message>
    <message>
        <source>展開先フォルダーの外を指すリンクのため、展開しませんでした</source>
        <translation>대상 폴더 밖을 가리키는 링크라 풀지 않았습니다</translation>
    </message>
    <message>
        <source>暗号化されているため、展開しませんでした</source>
        <translation>암호화되어 있어 풀지 않았습니다</translation>
    </message>
    <message>
        <source>圧縮方式 %1 は読めないため、展開しませんでした</source>
        <translation>압축 방식 %1은(는) 읽을 수 없어 풀지 않았습니다</translation>
    </message>
    <message>
        <source>同じ名前 (NFC) の項目 %1 があるため、展開しませんでした</source>
        <translation>같은 이름(NFC)의 항목 %1이(가) 있어 풀지 않았습니다</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、展開しませんでした (--encoding で指定できます)</source>
        <translation>이름의 문자 코드를 정할 수 없어 풀지 않았습니다 (--encoding으로 지정할 수 있습니다)</translation>
    </message>
    <message>
        <source>入れるフォルダー %1 を作れなかったため、展開しませんでした</source>
        <translation>넣을 폴더 %1을(를) 만들 수 없어 풀지 않았습니다</translation>
    </message>
    <message>
        <source>%1 を %2 に展開しました (%3 件)</source>
        <translation>%1을(를) %2에 풀었습니다 (%3개)</translation>
    </message>
    <message>
        <source>%1 を %2 に展開します (%3 件)</source>
        <translation>%1을(를) %2에 풉니다 (%3개)</translation>
    </message>
    <message>
        <source>%1 を展開できませんでした: %2</source>
        <translation>%1을(를) 풀 수 없었습니다: %2</translation>
    </message>
    <message>
        <source>%1 件は展開しませんでした</source>
        <translation>%1개는 풀지 않았습니다</translation>
    </message>
    <message>
        <source>修復しているあいだに別のプログラムが書き換えたため、置き換えません</source>
        <translation>복구하는 동안 다른 프로그램이 내용을 바꾸었으므로 바꾸어 놓지 않습니다</translation>
    </message>
    <message>
        <source>展開した後に変わったため、そのままにします</source>
        <translation>푼 뒤에 바뀌어 그대로 둡니다</translation>
    </message>
    <message>
        <source>展開したもの以外が入っているため、フォルダーを残します</source>
        <translation>푼 것 말고도 들어 있어 폴더를 남깁니다</translation>
    </message>
    <message>
        <source>%1 を削除しました</source>
        <translation>%1을(를) 삭제했습니다</translation>
    </message>
    <message>
        <source>中止したため、何も変えていません</source>
        <translation>중지했으므로 아무것도 바꾸지 않았습니다</translation>
    </message>
    <message>
        <source>中止したため、残りの項目は展開していません</source>
        <translation>중지했으므로 나머지 항목은 풀지 않았습니다</translation>
    </message>
    <message>
        <source>ZIP の中の名前</source>
        <translation>ZIP 안의 이름</translation>
    </message>
    <message>
        <source>新しい名前</source>
        <translation>새 이름</translation>
    </message>
    <message>
        <source>場所</source>
        <translation>위치</translation>
    </message>
    <message>
        <source>ZIP ファイル %1 個: 直す名前 %2 件、同じ名前 (NFC) の項目 %3 件、文字コードを決められない名前 %4 件、除く付属ファイル %5 件</source>
        <translation>ZIP 파일 %1개: 고칠 이름 %2개, 같은 이름(NFC)의 항목 %3개, 문자 코드를 정할 수 없는 이름 %4개, 뺄 macOS 부속 파일 %5개</translation>
    </message>
    <message>
        <source>%1 の名前は %2 として読みました</source>
        <translation>%1의 이름을 %2(으)로 읽었습니다</translation>
    </message>
    <message>
        <source>除</source>
        <translation>뺌</translation>
    </message>
    <message>
        <source>%1 に直します</source>
        <translation>%1(으)로 고칩니다</translation>
    </message>
    <message>
        <source>名前の文字コードを決められないため、そのままにします (「文字コード」で指定できます)</source>
        <translation>이름의 문자 코드를 정할 수 없어 그대로 둡니다 ("문자 코드"에서 지정할 수 있습니다)</translation>
    </message>
    <message>
        <source>macOS の付属ファイルのため、修正した ZIP ファイルには入れません</source>
        <translation>macOS 부속 파일이므로 고친 ZIP 파일에 넣지 않습니다</translation>
    </message>
    <message>
        <source>%1 は ZIP ファイルとして読めませんでした: %2</source>
        <translation>%1을(를) ZIP 파일로 읽을 수 없었습니다: %2</translation>
    </message>
    <message>
        <source>%1 を修正する前の ZIP ファイルに戻しました</source>
        <translation>%1을(를) 고치기 전의 ZIP 파일로 되돌렸습니다</translation>
    </message>
    <message>
        <source>ZIP ファイルの中の名前</source>
        <translation>ZIP 파일 안의 이름</translation>
    </message>
    <message>
        <source>ZIP ファイルの中の名前…</source>
        <translation>ZIP 파일 안의 이름…</translation>
    </message>
    <message>
        <source>ZIP ファイルを開く…</source>
        <translation>ZIP 파일 열기…</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>실행</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>되돌리기</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>macOS の付属ファイル (__MACOSX/、._) を除く</source>
        <translation>macOS 부속 파일 (__MACOSX/, ._) 빼기</translation>
    </message>
    <message>
        <source>ZIP ファイル (*.zip)</source>
        <translation>ZIP 파일 (*.zip)</translation>
    </message>
    <message>
        <source>文字コード:</source>
        <translation>문자 코드:</translation>
    </message>
    <message>
        <source>名前を直して展開</source>
        <translation>이름을 고쳐서 풀기</translation>
    </message>
    <message>
        <source>実行の履歴</source>
        <translation>실행 기록</translation>
    </message>
    <message>
        <source>実行の履歴…</source>
        <translation>실행 기록…</translation>
    </message>
    <message>
        <source>選んだ実行を元に戻す</source>
        <translation>선택한 실행 되돌리기</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>일시</translation>
    </message>
    <message>
        <source>実行元</source>
        <translation>실행한 곳</translation>
    </message>
    <message>
        <source>実行したフォルダー</source>
        <translation>폴더</translation>
    </message>
    <message>
        <source>件数</source>
        <translation>건수</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>상태</translation>
    </message>
    <message>
        <source>ウィンドウ</source>
        <translation>창</translation>
    </message>
    <message>
        <source>コマンドライン</source>
        <translation>명령줄</translation>
    </message>
    <message>
        <source>監視</source>
        <translation>감시</translation>
    </message>
    <message>
        <source>%1 件リネーム、%2 件失敗 (全 %3 件)</source>
        <translation>%1개 이름 바꿈, %2개 실패 (전체 %3개)</translation>
    </message>
    <message>
        <source>%1 ほか %2 か所</source>
        <translation>%1 외 %2곳</translation>
    </message>
    <message>
        <source>実行中</source>
        <translation>실행 중</translation>
    </message>
    <message>
        <source>途中で切れました</source>
        <translation>중간에 끊겼습니다</translation>
    </message>
    <message>
        <source>中止しました</source>
        <translation>중지했습니다</translation>
    </message>
    <message>
        <source>完了</source>
        <translation>완료</translation>
    </message>
    <message>
        <source>元に戻しました</source>
        <translation>되돌렸습니다</translation>
    </message>
    <message>
        <source>監視中</source>
        <translation>감시 중</translation>
    </message>
    <message>
        <source>一時停止中</source>
        <translation>일시 정지됨</translation>
    </message>
    <message>
        <source>停止中</source>
        <translation>멈춤</translation>
    </message>
    <message>
        <source>失敗: %1</source>
        <translation>실패: %1</translation>
    </message>
</context>
<context>
    <name>velmora::BackgroundCompanion</name>
    <message>
        <source>Velmora を開く</source>
        <translation>Velmora 열기</translation>
    </message>
    <message>
        <source>監視するフォルダー</source>
        <translation>감시하는 폴더</translation>
    </message>
    <message>
        <source>監視するフォルダー…</source>
        <translation>감시하는 폴더…</translation>
    </message>
    <message>
        <source>再開</source>
        <translation>다시 시작</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>끝내기</translation>
    </message>
</context>
<context>
    <name>velmora::TFormMain</name>
    <message>
        <source>終わらせる</source>
        <translation>마저 끝내기</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>되돌리기</translation>
    </message>
    <message>
        <source>後で</source>
        <translation>나중에</translation>
    </message>
    <message>
        <source>リネーム開始</source>
        <translation>이름 바꾸기</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>지우기</translation>
    </message>
    <message>
        <source>ファイル選択</source>
        <translation>파일 선택</translation>
    </message>
    <message>
        <source>フォルダー選択</source>
        <translation>폴더 선택</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>중지</translation>
    </message>
    <message>
        <source>サブフォルダー</source>
        <translation>하위 폴더</translation>
    </message>
    <message>
        <source>フォルダーを中身ごと追加します（名前が変わるものだけを一覧に載せます）</source>
        <translation>폴더를 내용까지 추가합니다 (이름이 바뀌는 것만 목록에 올립니다)</translation>
    </message>
    <message>
        <source>未処理のみ</source>
        <translation>미처리만</translation>
    </message>
    <message>
        <source>まだリネームされていない項目だけを表示します</source>
        <translation>아직 이름을 바꾸지 않은 항목만 보여 줍니다</translation>
    </message>
    <message>
        <source>変更内容を表示</source>
        <translation>변경 내용 보기</translation>
    </message>
    <message>
        <source>両方残す</source>
        <translation>둘 다 유지</translation>
    </message>
    <message>
        <source>変換後の名前 (NFC) のファイルやフォルダーが既にあるとき、「名前 (2)」のように番号を付けて両方残します</source>
        <translation>바꿀 이름(NFC)의 파일이나 폴더가 이미 있으면 &quot;이름 (2)&quot;처럼 번호를 붙여 둘 다 남깁니다</translation>
    </message>
    <message>
        <source>文字コード</source>
        <translation>문자 인코딩</translation>
    </message>
    <message>
        <source>変換しない</source>
        <translation>변환 안 함</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>자동</translation>
    </message>
    <message>
        <source>UTF-8 ではない名前を、どの文字コードの名前として読むかを選びます</source>
        <translation>UTF-8이 아닌 이름을 어떤 문자 인코딩으로 읽을지 고릅니다</translation>
    </message>
    <message>
        <source>実行記録のフォルダーを開く</source>
        <translation>실행 기록 폴더 열기</translation>
    </message>
    <message>
        <source>文字化けを直す</source>
        <translation>깨진 글자 고치기</translation>
    </message>
    <message>
        <source>別のコード ページで表示された名前 (zip ファイルでよく起こります) を元の名前に戻す案を一覧に示します</source>
        <translation>다른 코드 페이지로 표시된 이름(zip 파일에서 흔함)을 원래 이름으로 되돌리는 안을 목록에 보여 줍니다</translation>
    </message>
    <message>
        <source>ファイル一覧クリア</source>
        <translation>목록 지우기</translation>
    </message>
    <message>
        <source>互換漢字はそのまま</source>
        <translation>호환 한자는 그대로</translation>
    </message>
    <message>
        <source>互換漢字 (神 U+FA19 など) を統合漢字に変えず、書かれたまま残します。名前のほかの部分は NFC にします</source>
        <translation>호환 한자(神 U+FA19 등)를 통합 한자로 바꾸지 않고 쓰인 그대로 둡니다. 이름의 나머지 부분은 NFC로 바꿉니다</translation>
    </message>
    <message>
        <source>同じ内容の双子をごみ箱へ</source>
        <translation>내용이 같은 쌍둥이를 휴지통으로</translation>
    </message>
    <message>
        <source>名前 (NFC) の同じファイルと内容がまったく同じなら、分解形 (NFD) の名前のほうをごみ箱へ移します。元に戻すで戻せます</source>
        <translation>NFC 이름의 파일과 내용이 완전히 같으면 분해형 (NFD) 이름의 파일을 휴지통으로 옮깁니다. 되돌리기로 되돌릴 수 있습니다</translation>
    </message>
    <message>
        <source>監視するフォルダー…</source>
        <translation>감시하는 폴더…</translation>
    </message>
    <message>
        <source>ログインしている間、選んだフォルダーに入ってくる名前も NFC に保ちます</source>
        <translation>로그인해 있는 동안 고른 폴더에 들어오는 이름도 NFC로 유지합니다</translation>
    </message>
</context>
<context>
    <name>velmora::TFormWatch</name>
    <message>
        <source>監視するフォルダー</source>
        <translation>감시하는 폴더</translation>
    </message>
    <message>
        <source>ここにあるフォルダーは、ログインしている間、新しく入ってきた名前も NFC に保たれます</source>
        <translation>로그인해 있는 동안 이 폴더들에 새로 들어오는 이름도 NFC로 유지됩니다</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>폴더</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>상태</translation>
    </message>
    <message>
        <source>追加…</source>
        <translation>추가…</translation>
    </message>
    <message>
        <source>選択中のフォルダーを追加</source>
        <translation>선택한 폴더 추가</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>ログイン時に開始</source>
        <translation>로그인할 때 시작</translation>
    </message>
    <message>
        <source>最近の変更</source>
        <translation>최근 변경</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>일시</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>변경</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>되돌리기</translation>
    </message>
    <message>
        <source>選んだ監視の実行で変えた名前を、すべて元に戻します</source>
        <translation>고른 감시 실행이 바꾼 이름을 모두 되돌립니다</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>監視するフォルダーを選択</source>
        <translation>감시할 폴더 선택</translation>
    </message>
</context>
</TS>
