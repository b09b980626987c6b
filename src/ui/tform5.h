#pragma once
// Send-progress and U-disk/SD export dialog. The send shows its progress
// here: the caption says what is happening, Label2 the sectors written so
// far (beside "总数："), Label4 the sectors sent (beside "已发送："),
// ProgressBar1 the upload.

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

namespace ui {

class TForm5 : public QWidget {
  public:
    explicit TForm5(QWidget* parent = nullptr);

    // Send texts.
    static constexpr const char* kBuildingCaption = "脱机数据产生中.....";
    static constexpr const char* kSendingCaption = "脱机数据发送中......";

    QLabel* Label1;  // "总数："
    QLabel* Label2;  // sectors written
    QLabel* Label3;  // "已发送："
    QLabel* Label4;  // sectors sent
    QProgressBar* ProgressBar1;
    QTimer* Timer1;  // 100 ms progress of the upload
};

}  // namespace ui
