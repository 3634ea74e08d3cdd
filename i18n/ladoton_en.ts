<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>Accessibility</name>
    <message>
        <source>Ответ %1</source>
        <translation>Answer %1</translation>
    </message>
    <message>
        <source>верно</source>
        <translation>right</translation>
    </message>
    <message>
        <source>неверно</source>
        <translation>wrong</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>Тренажёр слуха: клавиши одной октавы, выбор упражнения, настройки и ответы</source>
        <translation>Ear trainer: the keys of one octave, the exercise, its settings and the answers</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Инструкция</source>
        <translation>Instructions</translation>
    </message>
    <message>
        <source>Сколько полутонов между двумя нотами?</source>
        <translation>How many semitones lie between the two notes?</translation>
    </message>
    <message>
        <source>1 полутон</source>
        <translation>1 semitone</translation>
    </message>
    <message>
        <source>2 полутона</source>
        <translation>2 semitones</translation>
    </message>
    <message>
        <source>3 полутона</source>
        <translation>3 semitones</translation>
    </message>
    <message>
        <source>4 полутона</source>
        <translation>4 semitones</translation>
    </message>
</context>
<context>
    <name>Instruments</name>
    <message>
        <source>Фортепиано</source>
        <translation>Piano</translation>
    </message>
    <message>
        <source>Акустический рояль</source>
        <translation>Acoustic Grand Piano</translation>
    </message>
    <message>
        <source>Яркий рояль</source>
        <translation>Bright Acoustic Piano</translation>
    </message>
    <message>
        <source>Электрический рояль</source>
        <translation>Electric Grand Piano</translation>
    </message>
    <message>
        <source>Хонки-тонк</source>
        <translation>Honky-tonk Piano</translation>
    </message>
    <message>
        <source>Электропиано 1</source>
        <translation>Electric Piano 1</translation>
    </message>
    <message>
        <source>Электропиано 2</source>
        <translation>Electric Piano 2</translation>
    </message>
    <message>
        <source>Клавесин</source>
        <translation>Harpsichord</translation>
    </message>
    <message>
        <source>Клавинет</source>
        <translation>Clavinet</translation>
    </message>
    <message>
        <source>Хроматические ударные</source>
        <translation>Chromatic Percussion</translation>
    </message>
    <message>
        <source>Челеста</source>
        <translation>Celesta</translation>
    </message>
    <message>
        <source>Колокольчики</source>
        <translation>Glockenspiel</translation>
    </message>
    <message>
        <source>Музыкальная шкатулка</source>
        <translation>Music Box</translation>
    </message>
    <message>
        <source>Вибрафон</source>
        <translation>Vibraphone</translation>
    </message>
    <message>
        <source>Маримба</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <source>Ксилофон</source>
        <translation>Xylophone</translation>
    </message>
    <message>
        <source>Трубчатые колокола</source>
        <translation>Tubular Bells</translation>
    </message>
    <message>
        <source>Цимбалы</source>
        <translation>Dulcimer</translation>
    </message>
    <message>
        <source>Органы</source>
        <translation>Organ</translation>
    </message>
    <message>
        <source>Электроорган</source>
        <translation>Drawbar Organ</translation>
    </message>
    <message>
        <source>Перкуссионный орган</source>
        <translation>Percussive Organ</translation>
    </message>
    <message>
        <source>Рок-орган</source>
        <translation>Rock Organ</translation>
    </message>
    <message>
        <source>Церковный орган</source>
        <translation>Church Organ</translation>
    </message>
    <message>
        <source>Фисгармония</source>
        <translation>Reed Organ</translation>
    </message>
    <message>
        <source>Аккордеон</source>
        <translation>Accordion</translation>
    </message>
    <message>
        <source>Губная гармоника</source>
        <translation>Harmonica</translation>
    </message>
    <message>
        <source>Бандонеон</source>
        <translation>Tango Accordion</translation>
    </message>
    <message>
        <source>Гитары</source>
        <translation>Guitar</translation>
    </message>
    <message>
        <source>Гитара (нейлоновые струны)</source>
        <translation>Acoustic Guitar (nylon)</translation>
    </message>
    <message>
        <source>Гитара (металлические струны)</source>
        <translation>Acoustic Guitar (steel)</translation>
    </message>
    <message>
        <source>Джазовая электрогитара</source>
        <translation>Electric Guitar (jazz)</translation>
    </message>
    <message>
        <source>Электрогитара (чистый звук)</source>
        <translation>Electric Guitar (clean)</translation>
    </message>
    <message>
        <source>Электрогитара (глушение)</source>
        <translation>Electric Guitar (muted)</translation>
    </message>
    <message>
        <source>Электрогитара (перегруз)</source>
        <translation>Overdriven Guitar</translation>
    </message>
    <message>
        <source>Электрогитара (дисторшн)</source>
        <translation>Distortion Guitar</translation>
    </message>
    <message>
        <source>Гитарные флажолеты</source>
        <translation>Guitar Harmonics</translation>
    </message>
    <message>
        <source>Басы</source>
        <translation>Bass</translation>
    </message>
    <message>
        <source>Акустический бас</source>
        <translation>Acoustic Bass</translation>
    </message>
    <message>
        <source>Бас-гитара (пальцы)</source>
        <translation>Electric Bass (finger)</translation>
    </message>
    <message>
        <source>Бас-гитара (медиатор)</source>
        <translation>Electric Bass (pick)</translation>
    </message>
    <message>
        <source>Безладовый бас</source>
        <translation>Fretless Bass</translation>
    </message>
    <message>
        <source>Слэп-бас 1</source>
        <translation>Slap Bass 1</translation>
    </message>
    <message>
        <source>Слэп-бас 2</source>
        <translation>Slap Bass 2</translation>
    </message>
    <message>
        <source>Синтезаторный бас 1</source>
        <translation>Synth Bass 1</translation>
    </message>
    <message>
        <source>Синтезаторный бас 2</source>
        <translation>Synth Bass 2</translation>
    </message>
    <message>
        <source>Струнные</source>
        <translation>Strings</translation>
    </message>
    <message>
        <source>Скрипка</source>
        <translation>Violin</translation>
    </message>
    <message>
        <source>Альт</source>
        <translation>Viola</translation>
    </message>
    <message>
        <source>Виолончель</source>
        <translation>Cello</translation>
    </message>
    <message>
        <source>Контрабас</source>
        <translation>Contrabass</translation>
    </message>
    <message>
        <source>Струнные тремоло</source>
        <translation>Tremolo Strings</translation>
    </message>
    <message>
        <source>Струнные пиццикато</source>
        <translation>Pizzicato Strings</translation>
    </message>
    <message>
        <source>Арфа</source>
        <translation>Orchestral Harp</translation>
    </message>
    <message>
        <source>Литавры</source>
        <translation>Timpani</translation>
    </message>
    <message>
        <source>Ансамбли</source>
        <translation>Ensemble</translation>
    </message>
    <message>
        <source>Струнный ансамбль 1</source>
        <translation>String Ensemble 1</translation>
    </message>
    <message>
        <source>Струнный ансамбль 2</source>
        <translation>String Ensemble 2</translation>
    </message>
    <message>
        <source>Синтезаторные струнные 1</source>
        <translation>Synth Strings 1</translation>
    </message>
    <message>
        <source>Синтезаторные струнные 2</source>
        <translation>Synth Strings 2</translation>
    </message>
    <message>
        <source>Хор &quot;а&quot;</source>
        <translation>Choir Aahs</translation>
    </message>
    <message>
        <source>Голос &quot;о&quot;</source>
        <translation>Voice Oohs</translation>
    </message>
    <message>
        <source>Синтезаторный голос</source>
        <translation>Synth Voice</translation>
    </message>
    <message>
        <source>Оркестровый удар</source>
        <translation>Orchestra Hit</translation>
    </message>
    <message>
        <source>Медные духовые</source>
        <translation>Brass</translation>
    </message>
    <message>
        <source>Труба</source>
        <translation>Trumpet</translation>
    </message>
    <message>
        <source>Тромбон</source>
        <translation>Trombone</translation>
    </message>
    <message>
        <source>Туба</source>
        <translation>Tuba</translation>
    </message>
    <message>
        <source>Труба с сурдиной</source>
        <translation>Muted Trumpet</translation>
    </message>
    <message>
        <source>Валторна</source>
        <translation>French Horn</translation>
    </message>
    <message>
        <source>Медная группа</source>
        <translation>Brass Section</translation>
    </message>
    <message>
        <source>Синтезаторные медные 1</source>
        <translation>Synth Brass 1</translation>
    </message>
    <message>
        <source>Синтезаторные медные 2</source>
        <translation>Synth Brass 2</translation>
    </message>
    <message>
        <source>Язычковые духовые</source>
        <translation>Reed</translation>
    </message>
    <message>
        <source>Сопрано-саксофон</source>
        <translation>Soprano Sax</translation>
    </message>
    <message>
        <source>Альт-саксофон</source>
        <translation>Alto Sax</translation>
    </message>
    <message>
        <source>Тенор-саксофон</source>
        <translation>Tenor Sax</translation>
    </message>
    <message>
        <source>Баритон-саксофон</source>
        <translation>Baritone Sax</translation>
    </message>
    <message>
        <source>Гобой</source>
        <translation>Oboe</translation>
    </message>
    <message>
        <source>Английский рожок</source>
        <translation>English Horn</translation>
    </message>
    <message>
        <source>Фагот</source>
        <translation>Bassoon</translation>
    </message>
    <message>
        <source>Кларнет</source>
        <translation>Clarinet</translation>
    </message>
    <message>
        <source>Флейты</source>
        <translation>Pipe</translation>
    </message>
    <message>
        <source>Флейта-пикколо</source>
        <translation>Piccolo</translation>
    </message>
    <message>
        <source>Флейта</source>
        <translation>Flute</translation>
    </message>
    <message>
        <source>Блокфлейта</source>
        <translation>Recorder</translation>
    </message>
    <message>
        <source>Флейта Пана</source>
        <translation>Pan Flute</translation>
    </message>
    <message>
        <source>Бутылка</source>
        <translation>Blown Bottle</translation>
    </message>
    <message>
        <source>Сякухати</source>
        <translation>Shakuhachi</translation>
    </message>
    <message>
        <source>Свисток</source>
        <translation>Whistle</translation>
    </message>
    <message>
        <source>Окарина</source>
        <translation>Ocarina</translation>
    </message>
    <message>
        <source>Синтезатор: соло</source>
        <translation>Synth Lead</translation>
    </message>
    <message>
        <source>Квадратная волна</source>
        <translation>Lead 1 (square)</translation>
    </message>
    <message>
        <source>Пилообразная волна</source>
        <translation>Lead 2 (sawtooth)</translation>
    </message>
    <message>
        <source>Каллиопа</source>
        <translation>Lead 3 (calliope)</translation>
    </message>
    <message>
        <source>Чифф</source>
        <translation>Lead 4 (chiff)</translation>
    </message>
    <message>
        <source>Чаранг</source>
        <translation>Lead 5 (charang)</translation>
    </message>
    <message>
        <source>Голос</source>
        <translation>Lead 6 (voice)</translation>
    </message>
    <message>
        <source>Квинты</source>
        <translation>Lead 7 (fifths)</translation>
    </message>
    <message>
        <source>Бас и соло</source>
        <translation>Lead 8 (bass + lead)</translation>
    </message>
    <message>
        <source>Синтезатор: фон</source>
        <translation>Synth Pad</translation>
    </message>
    <message>
        <source>Нью-эйдж</source>
        <translation>Pad 1 (new age)</translation>
    </message>
    <message>
        <source>Теплый фон</source>
        <translation>Pad 2 (warm)</translation>
    </message>
    <message>
        <source>Полисинтезатор</source>
        <translation>Pad 3 (polysynth)</translation>
    </message>
    <message>
        <source>Хор</source>
        <translation>Pad 4 (choir)</translation>
    </message>
    <message>
        <source>Смычковый фон</source>
        <translation>Pad 5 (bowed)</translation>
    </message>
    <message>
        <source>Металлический фон</source>
        <translation>Pad 6 (metallic)</translation>
    </message>
    <message>
        <source>Ореол</source>
        <translation>Pad 7 (halo)</translation>
    </message>
    <message>
        <source>Развертка</source>
        <translation>Pad 8 (sweep)</translation>
    </message>
    <message>
        <source>Синтезатор: эффекты</source>
        <translation>Synth Effects</translation>
    </message>
    <message>
        <source>Дождь</source>
        <translation>FX 1 (rain)</translation>
    </message>
    <message>
        <source>Саундтрек</source>
        <translation>FX 2 (soundtrack)</translation>
    </message>
    <message>
        <source>Кристалл</source>
        <translation>FX 3 (crystal)</translation>
    </message>
    <message>
        <source>Атмосфера</source>
        <translation>FX 4 (atmosphere)</translation>
    </message>
    <message>
        <source>Яркость</source>
        <translation>FX 5 (brightness)</translation>
    </message>
    <message>
        <source>Гоблины</source>
        <translation>FX 6 (goblins)</translation>
    </message>
    <message>
        <source>Эхо</source>
        <translation>FX 7 (echoes)</translation>
    </message>
    <message>
        <source>Фантастика</source>
        <translation>FX 8 (sci-fi)</translation>
    </message>
    <message>
        <source>Народные</source>
        <translation>Ethnic</translation>
    </message>
    <message>
        <source>Ситар</source>
        <translation>Sitar</translation>
    </message>
    <message>
        <source>Банджо</source>
        <translation>Banjo</translation>
    </message>
    <message>
        <source>Сямисэн</source>
        <translation>Shamisen</translation>
    </message>
    <message>
        <source>Кото</source>
        <translation>Koto</translation>
    </message>
    <message>
        <source>Калимба</source>
        <translation>Kalimba</translation>
    </message>
    <message>
        <source>Волынка</source>
        <translation>Bagpipe</translation>
    </message>
    <message>
        <source>Фиддл</source>
        <translation>Fiddle</translation>
    </message>
    <message>
        <source>Шехнай</source>
        <translation>Shanai</translation>
    </message>
    <message>
        <source>Ударные</source>
        <translation>Percussive</translation>
    </message>
    <message>
        <source>Колокольчик</source>
        <translation>Tinkle Bell</translation>
    </message>
    <message>
        <source>Агого</source>
        <translation>Agogo</translation>
    </message>
    <message>
        <source>Стальные барабаны</source>
        <translation>Steel Drums</translation>
    </message>
    <message>
        <source>Деревянная коробочка</source>
        <translation>Woodblock</translation>
    </message>
    <message>
        <source>Тайко</source>
        <translation>Taiko Drum</translation>
    </message>
    <message>
        <source>Мелодический том</source>
        <translation>Melodic Tom</translation>
    </message>
    <message>
        <source>Синтезаторный барабан</source>
        <translation>Synth Drum</translation>
    </message>
    <message>
        <source>Обратная тарелка</source>
        <translation>Reverse Cymbal</translation>
    </message>
    <message>
        <source>Звуковые эффекты</source>
        <translation>Sound Effects</translation>
    </message>
    <message>
        <source>Шум ладов</source>
        <translation>Guitar Fret Noise</translation>
    </message>
    <message>
        <source>Дыхание</source>
        <translation>Breath Noise</translation>
    </message>
    <message>
        <source>Морской прибой</source>
        <translation>Seashore</translation>
    </message>
    <message>
        <source>Пение птиц</source>
        <translation>Bird Tweet</translation>
    </message>
    <message>
        <source>Телефонный звонок</source>
        <translation>Telephone Ring</translation>
    </message>
    <message>
        <source>Вертолет</source>
        <translation>Helicopter</translation>
    </message>
    <message>
        <source>Аплодисменты</source>
        <translation>Applause</translation>
    </message>
    <message>
        <source>Выстрел</source>
        <translation>Gunshot</translation>
    </message>
</context>
<context>
    <name>MidiFailureNotice</name>
    <message>
        <source>Не удается записать файл MIDI: следующие ноты не записываются.</source>
        <translation>The MIDI file cannot be written: the next notes are not recorded.</translation>
    </message>
</context>
<context>
    <name>TAboutWindow</name>
    <message>
        <source>Ладотон</source>
        <translation>Ladoton</translation>
    </message>
    <message>
        <source>версия 1.0</source>
        <translation>version 1.0</translation>
    </message>
    <message>
        <source>Тренажер музыкального слуха:</source>
        <translation>Musical ear trainer:</translation>
    </message>
    <message>
        <source>ноты и интервалы</source>
        <translation>notes and intervals</translation>
    </message>
    <message>
        <source>© 2026, авторы Ладотона</source>
        <translation>© 2026, the Ladoton authors</translation>
    </message>
    <message>
        <source>Ноты на клавиатуре:</source>
        <translation>Notes on the keyboard:</translation>
    </message>
</context>
<context>
    <name>THistory</name>
    <message>
        <source>Файл истории поврежден и отложен, начата новая история.</source>
        <translation>The history file was damaged and set aside; a new history has begun.</translation>
    </message>
    <message>
        <source>История ответов не сохраняется.</source>
        <translation>Answers are not being saved.</translation>
    </message>
</context>
<context>
    <name>TSettings</name>
    <message>
        <source>Файл настроек прочитан не полностью, остальное взято по умолчанию.</source>
        <translation>The settings file was read in part; the rest are defaults.</translation>
    </message>
    <message>
        <source>Выбор в меню &apos;Настройки&apos; не будет сохранен.</source>
        <translation>Choices in the 'Settings' menu will not be kept.</translation>
    </message>
</context>
<context>
    <name>Trainer</name>
    <message>
        <source>субконтроктава</source>
        <translation>subcontra octave</translation>
    </message>
    <message>
        <source>контроктава</source>
        <translation>contra octave</translation>
    </message>
    <message>
        <source>большая октава</source>
        <translation>great octave</translation>
    </message>
    <message>
        <source>малая октава</source>
        <translation>small octave</translation>
    </message>
    <message>
        <source>первая октава</source>
        <translation>one-line octave</translation>
    </message>
    <message>
        <source>вторая октава</source>
        <translation>two-line octave</translation>
    </message>
    <message>
        <source>третья октава</source>
        <translation>three-line octave</translation>
    </message>
    <message>
        <source>четвертая октава</source>
        <translation>four-line octave</translation>
    </message>
    <message>
        <source>пятая октава</source>
        <translation>five-line octave</translation>
    </message>
    <message>
        <source>Вы угадали всю последовательность</source>
        <translation>You got the whole sequence right</translation>
    </message>
    <message>
        <source>Поздравляем!</source>
        <translation>Congratulations!</translation>
    </message>
    <message>
        <source>Угадано %1 из %2</source>
        <translation>%1 of %2 right</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
</context>
</TS>
