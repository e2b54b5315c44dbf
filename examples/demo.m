% demo.m: the `make demo` fit through the MEX function, in Octave or MATLAB.
%
% Reads the demo corpus (examples/kjv, the chapters of the King James Bible
% labelled by kind of book), builds the inputs of the MATLAB call as
% `velmora fit` does (the label "-" or "" is class 1, the shared class; the
% other labels are classes 2, 3, ... in order of first appearance; a
% class's alpha is ALPHA0 on the shared block and on its own block, 0
% elsewhere), runs Velmora with the same settings as `make demo` and prints
% the top words of each topic by class. If the tool's build/demo-output/
% model.mat is there, it checks that both give the same bits; the sampler,
% its partitions and the alpha step are then those that the tool's
% summary.json records, so the two runs are the same run whatever the
% tool's defaults. Without the tool's output it runs the tool's default
% run, the minka alpha step on the exact sampler. A variable demoOutput set
% before `run` names another output directory of that fit.
%
% Without a Velmora on the path, it takes the Octave build's,
% build/octave/Velmora.mex (after `make build`); in MATLAB, add the folder
% of Velmora.mexa64 to the path first. Run it from any folder:
%   octave-cli examples/demo.m
% (run('examples/demo.m') changes to examples/ first, so a relative addpath
% given before it no longer resolves.)

here = fileparts(mfilename('fullpath'));
if isempty(which('Velmora'))
  addpath(fullfile(here, '..', 'build', 'octave'));
end
corpus = fullfile(here, 'kjv');
sharedTopics = 8;
classTopics = 4;
ALPHA0 = 0.1;
BETA = 0.01;
N = 400;
NS = 10;
LAG = 10;
SEED = 1;
if ~exist('demoOutput', 'var')
  demoOutput = fullfile(here, '..', 'build', 'demo-output');
end
toolOutput = fullfile(demoOutput, 'model.mat');
toolSummary = fullfile(demoOutput, 'summary.json');

% The run's choices beyond the 13 arguments, as the tool made them.
OPTIONS = struct('alphaStep', 'minka', 'sampler', 'exact');
if exist(toolSummary, 'file')
  toolRun = jsondecode(fileread(toolSummary)).run;
  OPTIONS.alphaStep = toolRun.alphaStep;
  OPTIONS.sampler = toolRun.sampler;
  if isfield(toolRun, 'partitions')
    OPTIONS.partitions = toolRun.partitions;
  end
  if isfield(toolRun, 'optimizeAfter')
    OPTIONS.optimizeAfter = toolRun.optimizeAfter;
    OPTIONS.optimizeEvery = toolRun.optimizeEvery;
  end
end

% docword.txt: D, W, NNZ, then "doc word count"; each line is count tokens.
fid = fopen(fullfile(corpus, 'docword.txt'), 'r');
header = fscanf(fid, '%d', 3);
entries = fscanf(fid, '%d', [3, Inf])';
fclose(fid);
WS = repelem(entries(:, 2)', entries(:, 3)');
DS = repelem(entries(:, 1)', entries(:, 3)');
ND = header(1);
NW = header(2);
vocabulary = regexp(fileread(fullfile(corpus, 'vocab.txt')), '[^\n]+', 'match');

% labels.txt: "name<TAB>label", one document a line.
lines = regexp(fileread(fullfile(corpus, 'labels.txt')), '[^\n]*', 'match');
lines = lines(1:ND);
labels = cell(1, ND);
for d = 1:ND
  fields = strsplit(lines{d}, char(9));
  labels{d} = fields{end};
end
isShared = strcmp(labels, '-') | cellfun(@isempty, labels);
classNames = [{'-'}, unique(labels(~isShared), 'stable')];
NC = numel(classNames);
DC = ones(1, ND);
for c = 2:NC
  DC(strcmp(labels, classNames{c})) = c;
end

TC = [sharedTopics, classTopics * ones(1, NC - 1)];
NT = sum(TC);
blockEnd = cumsum(TC);
ALPHA = cell(1, NC);
for c = 1:NC
  ALPHA{c} = zeros(1, NT);
  ALPHA{c}(1:TC(1)) = ALPHA0;
  ALPHA{c}(blockEnd(c) - TC(c) + 1:blockEnd(c)) = ALPHA0;
end

[PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = ...
    Velmora(WS, DS, DC, TC, NW, ND, NC, ALPHA, BETA, N, NS, LAG, SEED, OPTIONS);

meanPhi = zeros(NW, NT);
for s = 1:NS
  meanPhi = meanPhi + PHI{s};
end
meanPhi = meanPhi / NS;
fprintf('\nTop words of each topic, by class:\n');
for c = 1:NC
  fprintf('\nClass "%s"%s\n', classNames{c}, repmat(' (shared block)', 1, double(c == 1)));
  for t = blockEnd(c) - TC(c) + 1:blockEnd(c)
    [~, order] = sort(meanPhi(:, t), 'descend');
    fprintf('  topic %2d: %s\n', t, strjoin(vocabulary(order(1:10)), ' '));
  end
end

if exist(toolOutput, 'file')
  tool = load(toolOutput);
  same = isequal(tool.PHI, PHI) && isequal(tool.THETA, THETA) && ...
         isequal(tool.LOGLIK, LOGLIK) && isequal(tool.ALPHAOUT, ALPHAOUT) && ...
         isequal(tool.BETAOUT, BETAOUT);
  fprintf('\nThe same results as `make demo` (%s): %s\n', toolOutput, ...
          mat2str(same));
end
